#pragma once

// Told by a popup once it has closed itself and left the scene, so the
// receiver may hand the screen back or open the next popup at once.
class PopupUIBaseDelegate {
public:
    virtual ~PopupUIBaseDelegate() = default;
    virtual void didClosePopupUI() = 0;
};

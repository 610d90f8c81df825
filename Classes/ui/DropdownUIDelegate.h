#pragma once

// The answers of a question banner, unless the opener installed actions.
class DropdownUIDelegate {
public:
    virtual ~DropdownUIDelegate() = default;
    virtual void dropdownYes() = 0;
    virtual void dropdownNo() = 0;
};

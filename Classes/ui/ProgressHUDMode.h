#pragma once

// 0 shows the spinner, 1 hides it; other values are only stored.
enum ProgressHUDMode : int {
    ProgressHUDModeIndeterminate = 0,
    ProgressHUDModeText = 1,
};

// Stand-in of the utilities module's preset manager (Windows tree). The
// extension holds one by shared pointer; its preset operations come with the
// settings panel.
#pragma once

class UIManager {
public:
    UIManager() = default;
};

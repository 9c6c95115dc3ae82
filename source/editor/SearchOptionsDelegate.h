#pragma once

// What the search bar's options button tells the search after it stored a
// changed option.
class SearchOptionsDelegate {
public:
    virtual ~SearchOptionsDelegate() = default;
    // Replace mode was switched on or off.
    virtual void textSearchControllerSearchModeDidChange() = 0;
    // Case sensitivity was switched on or off.
    virtual void textSearchControllerCaseSensitiveOptionDidChange() = 0;
};

// Replaces a function that a loaded module imports from a DLL, for the life
// of one object: the module's own calls then reach the test's function. The
// outside calls a test cannot vary under Wine (name lookups, GDI clean-up)
// are watched or shaped this way without a hook in the product.
#pragma once

#include <windows.h>

#include <vector>

class ImportPatch {
public:
    // Every import slot of module that holds dllName's functionName gets
    // replacement. ok() is false when the module imports no such function.
    ImportPatch(HMODULE module, const char* dllName, const char* functionName, void* replacement);
    ~ImportPatch();  // puts the original function back
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    bool ok() const { return !m_slots.empty(); }
    // The function the slots held: what the replacement calls to go on.
    void* Original() const { return m_original; }

private:
    void* m_original = nullptr;
    std::vector<void**> m_slots;
};

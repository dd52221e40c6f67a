// Import slots of a loaded module found through its import directory. A slot
// is recognised by the address the loader put into it, so that imports by
// ordinal and forwarded exports are found as well as imports by name.
#include "ImportPatch.h"

namespace {

template <typename T>
T* At(HMODULE module, DWORD offset) {
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

void WriteSlot(void** slot, void* value) {
    DWORD old = 0;
    if (!VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old)) return;
    *slot = value;
    VirtualProtect(slot, sizeof(void*), old, &old);
}

}  // namespace

ImportPatch::ImportPatch(HMODULE module, const char* dllName, const char* functionName, void* replacement) {
    HMODULE dll = GetModuleHandleA(dllName);
    m_original = dll ? reinterpret_cast<void*>(GetProcAddress(dll, functionName)) : nullptr;
    if (!module || !m_original) return;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = At<const IMAGE_NT_HEADERS>(module, static_cast<DWORD>(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return;
    for (auto* entry = At<IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress); entry->Name; ++entry) {
        if (lstrcmpiA(At<const char>(module, entry->Name), dllName) != 0) continue;
        for (auto* thunk = At<IMAGE_THUNK_DATA>(module, entry->FirstThunk); thunk->u1.Function; ++thunk) {
            void** slot = reinterpret_cast<void**>(&thunk->u1.Function);
            if (*slot != m_original) continue;
            WriteSlot(slot, replacement);
            m_slots.push_back(slot);
        }
    }
}

ImportPatch::~ImportPatch() {
    for (void** slot : m_slots) WriteSlot(slot, m_original);
}

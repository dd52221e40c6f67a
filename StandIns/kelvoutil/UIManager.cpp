// Preset manager stand-in (Windows tree): the records of the preset files of
// one device working folder, read and written through the ticket loader.
#include "UIManager.h"

#include <windows.h>

#include "KelvoLogger.h"
#include "XmlDOMLoader.h"

namespace {

// File names on the device working folder's file system ignore case.
bool SameFileName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace

size_t UIManager::FindExact(const std::wstring& fileName) const {
    for (size_t i = 0; i < m_presets.size(); ++i) {
        if (!fileName.empty() && m_presets[i].presetName == fileName) return i;
    }
    return kNone;
}

size_t UIManager::Find(const std::wstring& fileName) const {
    // A folder that tells case apart may hold Office.xml and office.xml:
    // each keeps its own record, and the name as listed finds its own.
    const size_t exact = FindExact(fileName);
    if (exact != kNone) return exact;
    for (size_t i = 0; i < m_presets.size(); ++i) {
        if (!fileName.empty() && SameFileName(m_presets[i].presetName, fileName)) return i;
    }
    return kNone;
}

void UIManager::LoadPresets(const std::vector<std::wstring>& fileNames, const std::wstring& folder) {
    m_presets.clear();
    m_selected = kNone;
    for (const std::wstring& name : fileNames) AddPreset(name, folder);
}

void UIManager::SetSelectedItem(const std::wstring& fileName) { m_selected = Find(fileName); }

const KelvoScanUIData& UIManager::GetSelectedItem() const {
    if (m_selected < m_presets.size()) return m_presets[m_selected];
    m_none = KelvoScanUIData{};
    return m_none;
}

KelvoScanUIData& UIManager::GetSelectedItemForPreset(const std::wstring& fileName) {
    const size_t index = Find(fileName);
    if (index < m_presets.size()) return m_presets[index];
    // A caller may write into the empty record; it must stay empty for the next.
    m_none = KelvoScanUIData{};
    return m_none;
}

int UIManager::SavePreset(const std::wstring& fileName, const std::wstring& folder, bool flag) {
    const size_t index = Find(fileName);
    if (index >= m_presets.size()) return 1;
    XmlDOMLoader loader;
    const int result = loader.SaveItemsToTicket(fileName, m_presets[index], folder, flag);
    if (result == 0) m_presets[index].modified = 0;
    return result;
}

int UIManager::AddPreset(const std::wstring& fileName, const std::wstring& folder) {
    KelvoScanUIData record;
    XmlDOMLoader loader;
    if (loader.LoadItemsFromTicket(fileName, record, folder) != 0) {
        // A broken file is no preset: the loader logged why.
        return 1;
    }
    const size_t index = FindExact(fileName);
    if (index < m_presets.size())
        m_presets[index] = record;
    else
        m_presets.push_back(record);
    return 0;
}

int UIManager::RenamePreset(const std::wstring& oldFileName, const std::wstring& newFileName) {
    const size_t index = Find(oldFileName);
    if (index >= m_presets.size()) return 1;
    m_presets[index].presetName = newFileName;
    return 0;
}

int UIManager::DeletePreset(const std::wstring& fileName) {
    const size_t index = Find(fileName);
    if (index >= m_presets.size()) return 1;
    m_presets.erase(m_presets.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_selected == index)
        m_selected = kNone;
    else if (m_selected != kNone && m_selected > index)
        --m_selected;
    return 0;
}

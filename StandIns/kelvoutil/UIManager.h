// Stand-in of the utilities module's preset manager (Windows tree): one
// settings record per preset file of the device working folder. The settings
// panel reads the record list directly.
#pragma once

#include <string>
#include <vector>

#include "KelvoScanUIData.h"

class UIManager {
public:
    UIManager() = default;
    virtual ~UIManager() = default;

    // Reads one record per file (file names such as L"Office.xml") of `folder`.
    void LoadPresets(const std::vector<std::wstring>& fileNames, const std::wstring& folder);
    // Makes the record of `fileName` the selected one.
    void SetSelectedItem(const std::wstring& fileName);
    const KelvoScanUIData& GetSelectedItem() const;
    // The manager's own record of `fileName`, for writing; a record with an
    // empty presetName when there is none.
    KelvoScanUIData& GetSelectedItemForPreset(const std::wstring& fileName);
    // Writes the record of `fileName` as that file in `folder`.
    int SavePreset(const std::wstring& fileName, const std::wstring& folder, bool flag);
    // Takes in a preset file just placed in `folder`.
    int AddPreset(const std::wstring& fileName, const std::wstring& folder);
    int RenamePreset(const std::wstring& oldFileName, const std::wstring& newFileName);
    int DeletePreset(const std::wstring& fileName);

    // The loaded records, in load order.
    std::vector<KelvoScanUIData> m_presets;

private:
    size_t m_selected = static_cast<size_t>(-1);
    KelvoScanUIData m_none;
};

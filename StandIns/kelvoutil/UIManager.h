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

    // Reads one record per file (file names such as L"Office.xml") of `folder`,
    // names that differ only in case included; a file that cannot be read or
    // is larger than a preset can be is left out (one log line each).
    void LoadPresets(const std::vector<std::wstring>& fileNames, const std::wstring& folder);
    // Makes the record of `fileName` the selected one.
    void SetSelectedItem(const std::wstring& fileName);
    const KelvoScanUIData& GetSelectedItem() const;
    // The manager's own record of `fileName`, for writing; a record with an
    // empty presetName when there is none.
    KelvoScanUIData& GetSelectedItemForPreset(const std::wstring& fileName);
    // Writes the record of `fileName` as that file in `folder`; 0 when written.
    int SavePreset(const std::wstring& fileName, const std::wstring& folder, bool flag);
    // Takes in a preset file just placed in `folder`; 0 when it was read.
    int AddPreset(const std::wstring& fileName, const std::wstring& folder);
    int RenamePreset(const std::wstring& oldFileName, const std::wstring& newFileName);
    int DeletePreset(const std::wstring& fileName);

    // The loaded records, in load order.
    std::vector<KelvoScanUIData> m_presets;

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    // Index of the record of fileName: the one of exactly that name, else
    // one whose name differs only in case (as the file system compares);
    // kNone when there is none.
    size_t Find(const std::wstring& fileName) const;
    size_t FindExact(const std::wstring& fileName) const;

    size_t m_selected = kNone;
    // The empty record handed out for an unknown name.
    mutable KelvoScanUIData m_none;
};

// The part of the device management tool's installation that the scan
// dialog reads: its program path in the registry, and the device picture in
// its PrinterMimic folder under the catalogue's picture name for the model.
#pragma once

#include <string>

class ManagementTool {
public:
    // Installs the tool's entry and the picture for `model` ("Kelvo,Kelvo
    // Aurivo 7120" or the bare model name); an entry that was there already
    // is left as it is, and so is the picture then.
    ManagementTool(const std::wstring& model, const std::wstring& pictureFile);
    // Removes the entry this object made.
    ~ManagementTool();
    ManagementTool(const ManagementTool&) = delete;
    ManagementTool& operator=(const ManagementTool&) = delete;

    // Where the picture went ("" when none was installed), for the run's report.
    const std::wstring& picturePath() const { return m_picturePath; }

private:
    bool m_madeEntry = false;
    std::wstring m_picturePath;
};

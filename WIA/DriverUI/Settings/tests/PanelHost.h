// Test host of the settings panel: a plain top-level window that stands for
// the main scan dialog, a fake WIA root item that names a scratch device
// working folder, a scratch common application-data folder with the default
// ticket, and the extension object with the device modules' stand-ins.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "DeviceRecord.h"
#include "FakeWiaItem.h"
#include "ScanDialogParams.h"
#include "ScratchFolder.h"

class CQRL_ScanDS;

// A device of the catalogue (a SKYLARK office model, default paper "Manual").
Device OfficeDevice();
// A HARBOR model whose default paper is "Auto".
Device AutoPaperDevice();
// The special model, found in the catalogue by its USB hardware id.
Device SpecialModelDevice();

class PanelHost {
public:
    PanelHost();
    ~PanelHost();
    PanelHost(const PanelHost&) = delete;
    PanelHost& operator=(const PanelHost&) = delete;

    // Loads the modules once per process (from the extension's own folder).
    static bool LoadModules();

    // Opens the panel for device with the locale country given through the
    // system queries seam. The device folder keeps its files between openings.
    void Open(const Device& device, const std::wstring& country = L"US");
    // Open in two steps: the host and the extension object, then the panel.
    void Prepare(const Device& device, const std::wstring& country = L"US");
    void CreatePanel();
    void Close();

    // Selects item index of a combo and sends the panel the notification a
    // user's choice sends (CBN_SELENDOK; CBN_SELCHANGE for the transfer mode).
    void Choose(int controlId, int index);
    // Chooses the item showing text (capability combos: without the indent).
    bool ChooseText(int controlId, const std::wstring& text);
    std::wstring Selected(int controlId) const;
    std::vector<std::wstring> Items(int controlId) const;

    // False: the system queries seam knows no common application-data folder.
    bool appDataKnown = true;
    ScratchFolder appData;
    ScratchFolder device;
    CQRL_ScanDS* extension = nullptr;
    HWND host = nullptr;
    HWND panel = nullptr;
    // How often the seam was asked for the locale's country.
    static int s_countryQueries;

private:
    FakeWiaItem* m_root = nullptr;
    DEVICEDIALOGDATA2 m_dialogData = {};
    ScanDialogParams m_params = {};
};

// Runs fn on a thread of its own once a dialog (or message box) captioned
// title is shown; the test thread meanwhile runs the dialog's modal loop.
class DialogDriver {
public:
    DialogDriver(std::wstring title, std::function<void(HWND)> fn);
    ~DialogDriver();
    // True once the user's steps have run to their end; waits for the
    // driver's thread, which may still be finishing them as the dialog ends.
    bool Ran();
    // True once the steps have run, without waiting.
    bool RanYet() const { return m_ran; }

private:
    static DWORD WINAPI Run(LPVOID self);
    std::wstring m_title;
    std::function<void(HWND)> m_fn;
    HANDLE m_thread = nullptr;
    volatile bool m_ran = false;
    volatile bool m_stop = false;
};

// What a user does in a dialog, from the driver's thread.
void TypeText(HWND dialog, int editId, const std::wstring& text);
// A key pressed and let go on window, handled by the panel's message loop as
// a dialog's own loop handles it (IsDialogMessage first).
void PressKey(HWND panel, HWND window, UINT virtualKey);
void Click(HWND dialog, int buttonId);
std::wstring ControlText(HWND dialog, int id);

// Benchmark (not a test): the settings panel's time from its creation to its
// first paint with 50 user presets in the device working folder, and the time
// of one preset switch, and what the panel's preset manager holds: the user
// presets and the three settings files. Prints the figures; the aim is under
// 100 ms each.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PanelHost.h"
#include "PresetCombo.h"
#include "PresetFiles.h"
#include "ResourceModules.h"
#include "ResourceIds.h"
#include "ScanExtension.h"
#include "SettingsDialogIds.h"
#include "UIManager.h"
#include "XmlDOMLoader.h"

namespace {

constexpr int kUserPresets = 50;
constexpr int kRuns = 5;
// What a person takes for at once: the panel's first paint and a preset switch.
constexpr double kAimMs = 100;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// "53 presets loaded (50 user presets, 3 settings files)".
std::string PresetCount(const UIManager& manager) {
    size_t settings = 0;
    for (const KelvoScanUIData& record : manager.m_presets) {
        const std::wstring& file = record.presetName;
        if (IsSettingsFileName(file.substr(0, file.size() - kPresetExtension.size()))) ++settings;
    }
    return std::to_string(manager.m_presets.size()) + " presets loaded (" +
           std::to_string(manager.m_presets.size() - settings) + " user presets, " + std::to_string(settings) +
           " settings files)";
}

}  // namespace

int main() {
    if (!PanelHost::LoadModules()) {
        std::printf("the extension's modules are missing\n");
        return 1;
    }
    PanelHost host;
    KelvoScanUIData preset;
    preset.colorMode = "Grayscale";
    preset.resolution = "300x300";
    preset.sides = "TwoSided";
    preset.mediaSize = "ISO_A4SEF";
    preset.mediaWidth = 210;
    preset.mediaHeight = 297;
    preset.advancedValue1 = L"-20";
    preset.advancedValue2 = L"10";
    preset.advancedValue3 = L"On";
    for (int i = 0; i < kUserPresets; ++i)
        XmlDOMLoader().SaveItemsToTicket(L"Preset " + std::to_wstring(i) + L".xml", preset, host.device.Path(), true);

    // What Wine's dialog manager alone costs: the panel's template created
    // and painted with a procedure that does nothing.
    double bareCreate = 0, barePaint = 0;
    for (int run = 0; run < kRuns; ++run) {
        host.Prepare(OfficeDevice());
        LARGE_INTEGER from, created, painted;
        QueryPerformanceCounter(&from);
        HWND bare = CreateDialogParamW(
            g_hResourceModule, MAKEINTRESOURCEW(IDD_SETTINGS_PANEL), host.host,
            [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; }, 0);
        QueryPerformanceCounter(&created);
        UpdateWindow(bare);
        QueryPerformanceCounter(&painted);
        bareCreate += Milliseconds(from, created);
        barePaint += Milliseconds(created, painted);
        DestroyWindow(bare);
    }
    double worstOpen = 0, worstSwitch = 0, sumOpen = 0, sumSwitch = 0;
    for (int run = 0; run < kRuns; ++run) {
        LARGE_INTEGER start, painted, switched;
        host.Prepare(OfficeDevice());
        UpdateWindow(host.host);
        QueryPerformanceCounter(&start);
        host.CreatePanel();
        UpdateWindow(host.panel);
        QueryPerformanceCounter(&painted);
        host.Choose(IDC_PRESET_COMBO, kFirstUserPresetItem + run);
        UpdateWindow(host.panel);
        QueryPerformanceCounter(&switched);
        const double open = Milliseconds(start, painted);
        const double change = Milliseconds(painted, switched);
        std::printf("run %d: panel created to first paint %.1f ms, one preset switch %.1f ms (%s)\n", run + 1, open,
                    change, PresetCount(*host.extension->m_uiManager).c_str());
        sumOpen += open;
        sumSwitch += change;
        if (run > 0) {  // the first run also loads the modules' pages
            worstOpen = open > worstOpen ? open : worstOpen;
            worstSwitch = change > worstSwitch ? change : worstSwitch;
        }
    }
    // The part of the start that grows with the presets: reading their files.
    const std::vector<std::wstring> files = ListXmlFiles(host.device.Path());
    LARGE_INTEGER from, to;
    QueryPerformanceCounter(&from);
    UIManager alone;
    alone.LoadPresets(files, host.device.Path());
    QueryPerformanceCounter(&to);
    std::printf(
        "of which: the bare template %.1f ms to create and %.1f ms to paint (mean), reading the %zu preset "
        "files %.1f ms\n",
        bareCreate / kRuns, barePaint / kRuns, alone.m_presets.size(), Milliseconds(from, to));
    const double meanOpen = sumOpen / kRuns, meanSwitch = sumSwitch / kRuns;
    std::printf(
        "settings panel with %d user presets: first paint mean %.1f ms (worst after the first %.1f ms), "
        "preset switch mean %.1f ms (worst %.1f ms); aim under %.0f ms each: first paint %s, switch %s\n",
        kUserPresets, meanOpen, worstOpen, meanSwitch, worstSwitch, kAimMs, meanOpen < kAimMs ? "met" : "missed",
        meanSwitch < kAimMs ? "met" : "missed");
    return 0;
}

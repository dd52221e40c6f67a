// The capability combos of the settings panel, filled from the device data
// object's lists with the filters that depend on the device.
#pragma once

#include <windows.h>

#include <string>

#include "DeviceRecord.h"

class CQRL_ScanDS;

// The model whose sides and colours follow rules of their own.
inline const std::string kSpecialModelTail = "Kelvo T870 Multifunction Printer";

// Filters: true when the entry is left out for the device.
bool OmitPaperSize(const std::string& ticketValue, const Device& device);
bool OmitSides(const std::string& ticketValue, const Device& device);
bool OmitResolution(const std::string& ticketValue, const Device& device);

// Fills the transfer-mode, colour, paper, sides and resolution combos of
// panel, in that order, with indented display texts.
void FillCapabilityCombos(CQRL_ScanDS* extension, HWND panel, const Device& device);

// Refills the colour combo from the device data object's colour list.
void FillColorCombo(CQRL_ScanDS* extension, HWND panel);

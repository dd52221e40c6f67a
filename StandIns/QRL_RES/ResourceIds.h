// Numbers of the resource module's dialog templates, icon, PNG pictures and
// accelerator table, as the scan dialogs load them.
#pragma once

// Dialog templates.
#define IDD_ABOUT_SMALL 101
#define IDD_PRESET_SAVE 196
#define IDD_PRESET_RENAME 199
#define IDD_PREVIEW 200
#define IDD_ADVANCED_SETTINGS 203
#define IDD_DEVICE_PANEL 250
#define IDD_SETTINGS_PANEL 252
#define IDD_SCAN_DIALOG 510
#define IDD_ABOUT 512

// The dialogs' large icon.
#define IDI_SCANNER 341

// Accelerators of the preview dialog.
#define IDR_PREVIEW_ACCELERATORS 201
#define IDM_DELETE_PAGES 40005
#define IDM_SELECT_ALL_PAGES 40006
#define IDM_PREVIEW_ABOUT 1120

// Resource type of the pictures.
#define RT_PNG_PICTURE "PNG"

// Controls of the device panel (250).
#define IDC_DEVICE_MODEL_NAME 1116
#define IDC_DEVICE_PICTURE 1117
#define IDC_DEVICE_LINE 1118

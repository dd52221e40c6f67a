// Control ids of the main scan dialog (template 510), as its dialog
// procedure and the session's notifications find them.
#pragma once

#define IDC_ABOUT_BUTTON 514
#define IDC_SCAN_BUTTON 1007
#define IDC_SHOW_PAGES_BUTTON 1010
#define IDC_LOGO_BUTTON 1034
#define IDM_SCAN_DIALOG_ABOUT 1119

// Pictures of the dialog's two picture buttons.
#define IDB_ABOUT_BUTTON 239
#define IDB_LOGO_BUTTON 224

// Ids of the page preview dialog's template in the resource module, and of
// the pictures its buttons show; shared by the template and the extension.
#pragma once

#define IDC_PREVIEW_ABOUT 1102
#define IDC_PREVIEW_HELP 1101
#define IDC_PAGE_LIST 1066
#define IDC_DELETE_PAGES 1067
#define IDC_MOVE_EARLIER 1068
#define IDC_MOVE_LATER 1069
#define IDC_SCAN_MORE 1070
#define IDC_ACCEPT_PAGES 1072

// The main scan dialog's Show-pages button, which the preview enables.
#define IDC_MAIN_SHOW_PAGES 1010

// Pictures (PNG resources).
#define IDP_DELETE_PAGES 267
#define IDP_MOVE_EARLIER 243
#define IDP_MOVE_LATER 242
#define IDP_PREVIEW_HELP 224
#define IDP_PREVIEW_ABOUT 239

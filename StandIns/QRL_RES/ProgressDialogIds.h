// Ids of the progress dialog's template in the resource module; shared by the
// template fragment and by the extension's dialog procedure.
#pragma once

#define IDD_PROGRESS_DIALOG 269
#define IDC_PROGRESS_BAR 1112
#define IDC_PROGRESS_LINE1 1113
#define IDC_PROGRESS_LINE2 1114

// A module named like the TWAIN data source "qrlscn_TwDS.ds", so that a test
// can load it and the template restore finds the folder it was loaded from.
extern "C" __attribute__((visibility("default"))) int KelvoTwainDataSourceStandIn() { return 1; }

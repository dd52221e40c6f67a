// The namespace table of the scan service binding, defined once for the whole
// program: the gSOAP runtime links against the global `namespaces`.
#include "soapH.h"
#include "ScanServiceBinding.nsmap"

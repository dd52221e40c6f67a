// The namespace table of the scan service binding, defined once for the whole
// program: the gSOAP runtime links against the global `namespaces`.
#include "soapH.h"
#include "ScanServiceBinding.nsmap"

// Only the runtime calls the generated hooks (soap_getfault, soap_getelement
// and the rest), so a user of this archive may refer to nothing in their
// object file. The link options always pull this object in for `namespaces`;
// referring to one hook from here brings the hooks' object along with it.
__attribute__((used)) static int (*const kGeneratedHooks)(struct soap*) = soap_getfault;

# Repairs, after each soapcpp2 run, the one fault of the generated proxy that
# callers can hit: constructing from a soap context left soap_endpoint unset.
# Run as: cmake -DPROXY_SOURCE=<soapScanServiceBindingProxy.cpp> -P MendGeneratedProxy.cmake

if(NOT PROXY_SOURCE)
  message(FATAL_ERROR "PROXY_SOURCE not given")
endif()
file(READ "${PROXY_SOURCE}" text)

# The constructor from a context (also used by copy()) initialises nothing of
# its own, so a later call without an endpoint would follow a wild pointer.
set(unset_ctor "ScanServiceBindingProxy::ScanServiceBindingProxy(const struct soap &_soap) : soap(_soap)\n{ }")
set(mended_ctor "ScanServiceBindingProxy::ScanServiceBindingProxy(const struct soap &_soap) : soap(_soap)\n{\tsoap_endpoint = NULL;\n}")

string(FIND "${text}" "${unset_ctor}" at)
if(at EQUAL -1)
  string(FIND "${text}" "${mended_ctor}" done)
  if(done EQUAL -1)
    # A newer soapcpp2 writes the constructor differently: look again by hand.
    message(FATAL_ERROR "${PROXY_SOURCE}: context constructor not found; check soap_endpoint initialisation")
  endif()
  return()
endif()
string(REPLACE "${unset_ctor}" "${mended_ctor}" text "${text}")
file(WRITE "${PROXY_SOURCE}" "${text}")

# Routes, after each soapcpp2 run, the content step of the generated reader of
# xsd:base64Binary through scanbinding::ReadBase64Content, which decodes into
# a sink of the caller's when one is installed (an inline page streamed to
# its file) and is the runtime's own soap_getbase64 otherwise.
# Run as: cmake -DSERIALIZER_SOURCE=<soapC.cpp> -P MendBase64Reader.cmake

if(NOT SERIALIZER_SOURCE)
  message(FATAL_ERROR "SERIALIZER_SOURCE not given")
endif()
file(READ "${SERIALIZER_SOURCE}" text)

set(include_line "#include \"soapH.h\"\n")
set(mended_include "#include \"soapH.h\"\n#include \"InlineBase64.h\"\n")
set(content_read "a->__ptr = soap_getbase64(soap, &a->__size, 0);")
set(mended_read "a->__ptr = scanbinding::ReadBase64Content(soap, &a->__size);")

string(FIND "${text}" "${mended_read}" done)
if(NOT done EQUAL -1)
  return()
endif()
string(FIND "${text}" "${content_read}" first)
string(FIND "${text}" "${content_read}" last REVERSE)
string(FIND "${text}" "${include_line}" include_at)
if(first EQUAL -1 OR NOT first EQUAL last OR include_at EQUAL -1)
  # A newer soapcpp2 writes the reader differently: look again by hand.
  message(FATAL_ERROR "${SERIALIZER_SOURCE}: the one base64 content read was not found; check ReadBase64Content")
endif()
string(REPLACE "${content_read}" "${mended_read}" text "${text}")
string(REPLACE "${include_line}" "${mended_include}" text "${text}")
file(WRITE "${SERIALIZER_SOURCE}" "${text}")

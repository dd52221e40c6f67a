# The gSOAP runtime and OpenSSL of the Windows tree, from Debian's source
# packages: scripts/build-third-party-windows.sh fetches them (once) and builds
# OpenSSL static for mingw64; the runtime is compiled here with the very -D
# flags of the native build's runtime, since they decide the layout of
# struct soap that the generated code shares with it, and with a larger
# buffer (below).
# Defines kelvo_gsoap_runtime (static, with OpenSSL and zlib behind it).
if(TARGET kelvo_gsoap_runtime)
  return()
endif()

execute_process(
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/build-third-party-windows.sh
  OUTPUT_VARIABLE third_party RESULT_VARIABLE third_party_result)
if(NOT third_party_result EQUAL 0)
  message(FATAL_ERROR "scripts/build-third-party-windows.sh failed (see above)")
endif()
string(REGEX MATCH "GSOAP_SOURCE ([^\n]*)" _ "${third_party}")
set(KELVO_GSOAP_SOURCE ${CMAKE_MATCH_1})
string(REGEX MATCH "OPENSSL_PREFIX ([^\n]*)" _ "${third_party}")
set(KELVO_OPENSSL_PREFIX ${CMAKE_MATCH_1})

# The native runtime's flags, from the native pkg-config file (not the
# cross one): -DWITH_IPV6 -DWITH_OPENSSL -DWITH_GZIP -DWITH_DOM.
find_program(KELVO_NATIVE_PKG_CONFIG pkg-config REQUIRED NO_CMAKE_FIND_ROOT_PATH)
execute_process(
  COMMAND ${KELVO_NATIVE_PKG_CONFIG} --cflags-only-other gsoapssl++
  OUTPUT_VARIABLE gsoap_flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE gsoap_flags_result)
if(NOT gsoap_flags_result EQUAL 0 OR NOT gsoap_flags MATCHES "-DWITH_OPENSSL")
  message(FATAL_ERROR "pkg-config --cflags gsoapssl++ gave '${gsoap_flags}': is libgsoap-dev installed?")
endif()
separate_arguments(gsoap_flags UNIX_COMMAND "${gsoap_flags}")
set(gsoap_definitions)
foreach(flag IN LISTS gsoap_flags)
  if(flag MATCHES "^-D(.*)")
    list(APPEND gsoap_definitions ${CMAKE_MATCH_1})
  endif()
endforeach()

add_library(kelvo_openssl_ssl STATIC IMPORTED)
set_target_properties(kelvo_openssl_ssl PROPERTIES IMPORTED_LOCATION ${KELVO_OPENSSL_PREFIX}/lib/libssl.a)
add_library(kelvo_openssl_crypto STATIC IMPORTED)
set_target_properties(kelvo_openssl_crypto PROPERTIES IMPORTED_LOCATION ${KELVO_OPENSSL_PREFIX}/lib/libcrypto.a)

# Windows reports a refused non-blocking connect in select's error set only,
# never as writable (measured under Wine with refused_connect_bench.exe:
# writable set alone 3.0 s to its time-out, with the error set 0.000 s, as
# Windows documents it). The runtime's connect waits on the writable set
# alone, so on Windows a device that refuses (nothing listening) costs the
# whole connect time-out. The one change to the runtime's source: its
# connect also waits on the error set, after which it reads the socket's
# error as it does on every platform. The mended copy is made in the build
# tree; the source stays as Debian ships it.
set(kelvo_gsoap_connect_select "tcp_select(soap, sk, SOAP_TCP_SELECT_SND, soap->connect_timeout)")
file(READ ${KELVO_GSOAP_SOURCE}/stdsoap2.cpp kelvo_gsoap_runtime_text)
string(FIND "${kelvo_gsoap_runtime_text}" "${kelvo_gsoap_connect_select}" kelvo_gsoap_connect_at)
if(kelvo_gsoap_connect_at EQUAL -1)
  message(FATAL_ERROR "stdsoap2.cpp: the connect's select to mend was not found (another gSOAP release?)")
endif()
string(REPLACE "${kelvo_gsoap_connect_select}"
  "tcp_select(soap, sk, SOAP_TCP_SELECT_SND | SOAP_TCP_SELECT_ERR, soap->connect_timeout)"
  kelvo_gsoap_runtime_text "${kelvo_gsoap_runtime_text}")
set(kelvo_gsoap_mended_runtime ${CMAKE_BINARY_DIR}/gsoap-runtime/stdsoap2.cpp)
# Written anew only when it changes, so that a configure does not rebuild it.
file(WRITE ${kelvo_gsoap_mended_runtime}.new "${kelvo_gsoap_runtime_text}")
configure_file(${kelvo_gsoap_mended_runtime}.new ${kelvo_gsoap_mended_runtime} COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KELVO_GSOAP_SOURCE}/stdsoap2.cpp)

# The runtime's own sources, compiled as the Debian package compiles them
# (stdsoap2 and the DOM support that WITH_DOM asks for).
add_library(kelvo_gsoap_runtime STATIC
  ${kelvo_gsoap_mended_runtime}
  ${KELVO_GSOAP_SOURCE}/dom.cpp)
target_include_directories(kelvo_gsoap_runtime SYSTEM PUBLIC ${KELVO_GSOAP_SOURCE} ${KELVO_OPENSSL_PREFIX}/include)
target_compile_definitions(kelvo_gsoap_runtime PUBLIC ${gsoap_definitions})
# The runtime's send and receive buffer, which on Windows is also the socket
# buffer it asks for: 64 KiB unless set. A page of several MB then takes a
# receive call per 64 KiB, and each call costs far more than the copy (under
# Wine several round trips to its server): with 256 KiB the Windows client
# fetched inline pages 45 % faster. It changes the layout of struct soap, so it
# is PUBLIC like the flags above; the native tree keeps the Debian library's
# 64 KiB, which its layout fixes.
set(KELVO_GSOAP_BUFFER_BYTES 262144)
target_compile_definitions(kelvo_gsoap_runtime PUBLIC SOAP_BUFLEN=${KELVO_GSOAP_BUFFER_BYTES})
# Third-party code: its warnings are not this project's to mend.
target_compile_options(kelvo_gsoap_runtime PRIVATE -w)
# The runtime's own switch for a C library with strlcpy, and one to go with it
# (see the header for why).
target_sources(kelvo_gsoap_runtime PRIVATE
  ${CMAKE_SOURCE_DIR}/DeviceInterface/ScanSoapClient/binding/WindowsStringCopy.cpp)
target_compile_definitions(kelvo_gsoap_runtime PRIVATE HAVE_STRLCPY)
target_compile_options(kelvo_gsoap_runtime PRIVATE
  -include ${CMAKE_SOURCE_DIR}/DeviceInterface/ScanSoapClient/binding/WindowsStringCopy.h)
# zlib from libz-mingw-w64-dev (static, as every link of this tree is).
target_link_libraries(kelvo_gsoap_runtime PUBLIC
  kelvo_openssl_ssl kelvo_openssl_crypto z ws2_32 crypt32 user32 advapi32 gdi32)

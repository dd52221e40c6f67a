# WIA image transfer, still-image access and the language/resource module
# loader of the extension, the two resource-only modules, and their tests.
# Included by CMakeLists.txt here right after wia2driverui_objs is made.
set(KELVO_STANDINS_DIR ${CMAKE_SOURCE_DIR}/StandIns)

target_sources(wia2driverui_objs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/WiaInterfaces.h
  ${CMAKE_CURRENT_LIST_DIR}/WiaTransfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WiaTransferCallback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StillImageDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResourceModules.cpp)
target_link_libraries(wia2driverui_objs PUBLIC
  kelvo_common kelvoutil_wic standin_device_headers
  ole32 oleaut32 uuid shell32 shlwapi sti)

# Windows stand-ins of the outside modules that the extension holds or calls.
if(NOT TARGET kelvoutil_wic)
  add_library(kelvoutil_wic STATIC ${KELVO_STANDINS_DIR}/kelvoutil/WICUtility.cpp)
  target_include_directories(kelvoutil_wic PUBLIC ${KELVO_STANDINS_DIR}/kelvoutil)
  target_link_libraries(kelvoutil_wic PUBLIC windowscodecs ole32)
endif()
if(NOT TARGET standin_device_headers)
  add_library(standin_device_headers INTERFACE)
  target_include_directories(standin_device_headers INTERFACE
    ${KELVO_STANDINS_DIR}/kelvoutil ${KELVO_STANDINS_DIR}/commdll ${KELVO_STANDINS_DIR}/DevCommInterface)
endif()

# Resource-only modules: no code, no C runtime, a stub entry point.
function(kelvo_add_resource_module name rc_file)
  add_library(${name} SHARED ${rc_file} ${KELVO_STANDINS_DIR}/QRL_RES/ResourceOnlyEntry.c ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" LINKER_LANGUAGE C)
  target_link_options(${name} PRIVATE -nostdlib -Wl,--entry,ResourceOnlyEntry -Wl,--no-insert-timestamp)
  target_link_libraries(${name} PRIVATE kernel32)
endfunction()

kelvo_add_resource_module(qrlscn_QRL_RES ${KELVO_STANDINS_DIR}/QRL_RES/QRL_RES.rc)
target_include_directories(qrlscn_QRL_RES PRIVATE ${KELVO_STANDINS_DIR}/QRL_RES)
file(GLOB _kelvo_res_inputs ${KELVO_STANDINS_DIR}/QRL_RES/png/*.png ${KELVO_STANDINS_DIR}/QRL_RES/*.ico
     ${KELVO_STANDINS_DIR}/QRL_RES/*.rc ${KELVO_STANDINS_DIR}/QRL_RES/*.h)
set_source_files_properties(${KELVO_STANDINS_DIR}/QRL_RES/QRL_RES.rc PROPERTIES OBJECT_DEPENDS "${_kelvo_res_inputs}")

# The English module also carries the scan client's 33 error texts; they are
# taken from the one table that the native language module serves.
file(STRINGS ${KELVO_STANDINS_DIR}/kelvoutil/ErrorTextIds.h _kelvo_first_id_line REGEX "kErrorTextFirstId *=")
string(REGEX REPLACE ".*= *([0-9]+).*" "\\1" _kelvo_first_id "${_kelvo_first_id_line}")
file(STRINGS ${KELVO_STANDINS_DIR}/kelvoutil/LanguageModuleEnu.cpp _kelvo_error_lines
     REGEX "^ *L\".*\", *// *[0-9]+ *$")
set(KELVO_ERROR_TEXT_ROWS "")
foreach(_line IN LISTS _kelvo_error_lines)
  string(REGEX REPLACE "^ *L(\".*\"), *// *([0-9]+) *$" "\\2" _position "${_line}")
  string(REGEX REPLACE "^ *L(\".*\"), *// *([0-9]+) *$" "\\1" _text "${_line}")
  math(EXPR _id "${_kelvo_first_id} + ${_position}")
  string(APPEND KELVO_ERROR_TEXT_ROWS "    ${_id}, ${_text}\n")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${KELVO_STANDINS_DIR}/kelvoutil/LanguageModuleEnu.cpp ${KELVO_STANDINS_DIR}/kelvoutil/ErrorTextIds.h)
set(_kelvo_enu_generated ${CMAKE_CURRENT_BINARY_DIR}/QRL_ENU)
configure_file(${KELVO_STANDINS_DIR}/QRL_ENU/ErrorTexts.rc.in ${_kelvo_enu_generated}/ErrorTexts.rc @ONLY)
kelvo_add_resource_module(qrlscn_QRL_ENU ${KELVO_STANDINS_DIR}/QRL_ENU/QRL_ENU.rc)
target_include_directories(qrlscn_QRL_ENU PRIVATE ${_kelvo_enu_generated})
set_source_files_properties(${KELVO_STANDINS_DIR}/QRL_ENU/QRL_ENU.rc PROPERTIES
  OBJECT_DEPENDS ${_kelvo_enu_generated}/ErrorTexts.rc)

# Tests: fakes of the scanner driver's WIA and still-image objects.
add_library(fake_wia STATIC
  ${CMAKE_SOURCE_DIR}/TestTools/FakeWia/FakeWiaItem.cpp
  ${CMAKE_SOURCE_DIR}/TestTools/FakeWia/FakeStillImage.cpp)
target_include_directories(fake_wia PUBLIC ${CMAKE_SOURCE_DIR}/TestTools/FakeWia ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(fake_wia PUBLIC ole32 oleaut32 uuid)

kelvo_add_gtest(wia_transfer_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/WiaTransferTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/TransferTestSupport.cpp
  LIBS wia2driverui_objs fake_wia wintestsupport)
kelvo_add_gtest(still_image_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/StillImageDeviceTest.cpp
  LIBS wia2driverui_objs fake_wia)
kelvo_add_gtest(resource_modules_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ResourceModulesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/TransferTestSupport.cpp
  LIBS wia2driverui_objs wintestsupport)
kelvo_add_gtest(wic_utility_tests
  SOURCES ${KELVO_STANDINS_DIR}/kelvoutil/tests/WICUtilityTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/TransferTestSupport.cpp
  LIBS kelvoutil_wic wintestsupport)
target_include_directories(wic_utility_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)
add_dependencies(resource_modules_tests qrlscn_QRL_RES qrlscn_QRL_ENU)
target_include_directories(resource_modules_tests PRIVATE ${KELVO_STANDINS_DIR}/QRL_RES)
target_link_libraries(resource_modules_tests PRIVATE comctl32)
foreach(_test wia_transfer_tests resource_modules_tests)
  target_include_directories(${_test} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)
endforeach()

# The modules load "from the extension's own folder": build them there, and
# put the module test beside them so that it can find them.
function(_kelvo_place_resource_modules)
  if(TARGET qrlscn_wia2driverui)
    set(_dir $<TARGET_FILE_DIR:qrlscn_wia2driverui>)
  else()
    set(_dir ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set_target_properties(qrlscn_QRL_RES qrlscn_QRL_ENU resource_modules_tests PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${_dir})
endfunction()
cmake_language(DEFER CALL _kelvo_place_resource_modules)

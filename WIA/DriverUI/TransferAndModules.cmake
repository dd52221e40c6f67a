# WIA image transfer, still-image access and the language/resource module
# loader of the extension, with their tests; included by CMakeLists.txt here.
target_sources(wia2driverui_objs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/WiaInterfaces.h)

# Native stand-ins the network scan client calls: the ticket loader and the
# error-text dictionary, and the English language module they read texts from.
if(NOT WIN32)
  find_package(pugixml REQUIRED)

  # A shared library like the module it stands for; it carries the logger,
  # so that the client and its host share one process-wide log.
  add_library(kelvoutil_scanclient SHARED
    ${CMAKE_CURRENT_LIST_DIR}/ErrorCodeDictionary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XmlDOMLoader.cpp)
  target_include_directories(kelvoutil_scanclient PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(kelvoutil_scanclient
    PUBLIC kelvo_platform kelvo_common
    PRIVATE pugixml::pugixml "$<LINK_LIBRARY:WHOLE_ARCHIVE,kelvoutil_logger>")

  # Loaded at run time by path, as the host loads its language module.
  add_library(standin_language_enu MODULE ${CMAKE_CURRENT_LIST_DIR}/LanguageModuleEnu.cpp)
  set_target_properties(standin_language_enu PROPERTIES CXX_VISIBILITY_PRESET hidden)

  kelvo_add_gtest(kelvoutil_scanclient_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/XmlDOMLoaderTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/ErrorCodeDictionaryTest.cpp
    LIBS kelvoutil_scanclient)
  target_compile_definitions(kelvoutil_scanclient_tests PRIVATE
    KELVO_TESTDATA_DIR="${CMAKE_CURRENT_LIST_DIR}/testdata"
    KELVO_LANGUAGE_MODULE="$<TARGET_FILE:standin_language_enu>")
  add_dependencies(kelvoutil_scanclient_tests standin_language_enu)
endif()

# kelvo_add_resource_module(<name> <rc file> [sources...])
# A resource-only DLL: no code, no C runtime, a stub entry point.
function(kelvo_add_resource_module name rc_file)
  add_library(${name} SHARED ${rc_file} ${CMAKE_SOURCE_DIR}/StandIns/QRL_RES/ResourceOnlyEntry.c ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" LINKER_LANGUAGE C)
  target_link_options(${name} PRIVATE -nostdlib -Wl,--entry,ResourceOnlyEntry -Wl,--no-insert-timestamp)
  target_link_libraries(${name} PRIVATE kernel32)
endfunction()

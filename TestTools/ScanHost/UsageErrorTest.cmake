# Runs scan_host with an empty output folder, alone and after other
# arguments: each run gives the usage text on standard error and exit status
# 2, and nothing else happens.
# Run as: cmake -DSCAN_HOST=<scan_host> -P UsageErrorTest.cmake

# The folder is passed quoted: an empty element of a list would be dropped.
function(expect_usage_error out_folder)
  execute_process(COMMAND ${SCAN_HOST} ${ARGN} --out "${out_folder}"
                  RESULT_VARIABLE exit_code OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 30)
  if(NOT exit_code EQUAL 2 OR NOT errors MATCHES "^usage: scan_host" OR NOT output STREQUAL "")
    message(FATAL_ERROR "scan_host ${ARGN} --out '${out_folder}': exit ${exit_code}, expected 2 with the usage "
                        "text\n${output}\n${errors}")
  endif()
endfunction()

expect_usage_error("")
expect_usage_error("" --pages 1)

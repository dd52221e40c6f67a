# Runs scan_host against a simulated device that jams once: by default the
# jam is cancelled, with --jam-answer retry the job goes on to its end.
# Run as: cmake -DSCAN_HOST=<scan_host> -DOUT=<folder> -P JamAnswerTest.cmake

function(run_host expected_exit expected_output)
  execute_process(COMMAND ${SCAN_HOST} --out ${OUT} --pages 1 --jam ${ARGN}
                  RESULT_VARIABLE exit_code OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
  if(NOT exit_code EQUAL expected_exit OR NOT output MATCHES "${expected_output}")
    message(FATAL_ERROR "scan_host ${ARGN}: exit ${exit_code}, expected ${expected_exit}\n${output}\n${errors}")
  endif()
endfunction()

file(REMOVE_RECURSE ${OUT})
run_host(1 "1020 QRL_NOTIFY_CLOSEPROGRESS\n1002 QRL_NOTIFY_CLOSEDSREQ\n$")
run_host(0 "1013 QRL_NOTIFY_SCANNERJAM_RETRY\n1004 QRL_NOTIFY_XFERREADY\n1005 [^\n]*\n1006 QRL_NOTIFY_XFERDONE\n$"
         --jam-answer retry)
file(REMOVE_RECURSE ${OUT})

# Records the run the server checks its verifier with at start: the bot plays
# one fixed day's board with the game built here, so the run follows this
# build's rules whatever version they are at, and within a daily run's bounds
# (40 000 frames of 50 ms: 2 000 s).
#   cmake -DGAME=path/to/shapefall -DOUT=path/without/extension -P KnownRun.cmake
# writes OUT.sfr (the replay) and OUT.txt ("BOARD SCORE").
set(date 2026-01-01)
set(data "${OUT}-data")
file(REMOVE_RECURSE "${data}")
execute_process(
  COMMAND "${GAME}" --headless --daily ${date} --autoplay --ads none --frames 40000 --dt 0.05
          --data-dir "${data}" --record "${OUT}.sfr"
  OUTPUT_VARIABLE out ERROR_QUIET RESULT_VARIABLE rc)
file(REMOVE_RECURSE "${data}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "summary:[^\n]* score=([0-9]+)[^\n]* ended=yes")
  message(FATAL_ERROR "the known run did not play to its end (exit ${rc}):\n${out}")
endif()
file(WRITE "${OUT}.txt" "daily-${date} ${CMAKE_MATCH_1}\n")

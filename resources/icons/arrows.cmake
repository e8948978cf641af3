# The time-edit spin arrows :/img/arw_up.png and :/img/arw_down.png are drawn at
# build time by make_arrows.py (no binary in the tree). Include this file from
# resources/CMakeLists.txt after `set(generated_rcc)` has been filled and before
# lumora_resources is defined; it appends qrc_arrows.cpp to generated_rcc.
set(arrow_pngs ${CMAKE_CURRENT_BINARY_DIR}/arw_up.png ${CMAKE_CURRENT_BINARY_DIR}/arw_down.png)
add_custom_command(OUTPUT ${arrow_pngs}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/make_arrows.py ${CMAKE_CURRENT_BINARY_DIR}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_arrows.py VERBATIM)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/arrows.qrc.in
  "<RCC>\n  <qresource prefix=\"/img\">\n    <file>arw_up.png</file>\n    <file>arw_down.png</file>\n  </qresource>\n</RCC>\n")
configure_file(${CMAKE_CURRENT_BINARY_DIR}/arrows.qrc.in ${CMAKE_CURRENT_BINARY_DIR}/arrows.qrc COPYONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/qrc_arrows.cpp
  COMMAND Qt5::rcc --name arrows -o ${CMAKE_CURRENT_BINARY_DIR}/qrc_arrows.cpp ${CMAKE_CURRENT_BINARY_DIR}/arrows.qrc
  DEPENDS ${arrow_pngs} ${CMAKE_CURRENT_BINARY_DIR}/arrows.qrc VERBATIM)
list(APPEND generated_rcc ${CMAKE_CURRENT_BINARY_DIR}/qrc_arrows.cpp)

# Project helpers: every folder is one static library made of the sources it holds.

# Sources left out of the unity build (each compiles on its own): their file-local names clash with
# another source's of their library or program. A new clash fails the build with a redefinition:
# add the later file here, or rename.
set(R9_UNITY_ALONE
    platform/ui/PrintDialog.cpp
    platform/ui/ToolkitFileDialog.cpp
    platform/ui/ToolkitTranslator.cpp
    model/KTVEQ.cpp
    res/InputPageArtTable.cpp
    res/LevelPageArtTable.cpp
    res/MixerArtTable.cpp
    res/OutputPageArtTable.cpp
    res/SkinPainter.cpp
    controls/Show_Link.cpp
    presets/PresetArchive.cpp
    pages/output/OutStripLayout.cpp
    pages/output/OutputDlg.cpp
    pages/output/OutputPageLayout.cpp
    pages/input/InPutDlg.cpp
    pages/input/InputPageLayout.cpp
    pages/input/MixerLayouts.cpp
    pages/input/PopuMixInput.cpp
    shell/LockDialogLayouts.cpp
    shell/ShellDialogLayouts.cpp
    tests/controls/BitmapSliderTest.cpp
    tests/controls/DropListWindowTest.cpp
    tests/controls/LabelsTest.cpp
    tests/controls/NumEditInputTest.cpp
    tests/shell/SystemFieldRangeLinkTest.cpp
    tests/controls/NumEditRoundTripTest.cpp
    tests/controls/NumEditValueTest.cpp
    tests/controls/SpinBtnTest.cpp
    tests/grid/GridTableOpsTest.cpp
    tests/grid/GridWindowTest.cpp
    tests/link/DevsimTransportTest.cpp
    tests/link/FirmwareTransferTest.cpp
    tests/link/LinkWorkerTest.cpp
    tests/model/DataDefineTest.cpp
    tests/model/MIC_InDataTest.cpp
    tests/model/Music_InDataTest.cpp
    tests/model/RecordFramesTest.cpp
    tests/pages/level/LevelBindingsTest.cpp
    tests/pages/output/LevelKeysTest.cpp
    tests/pages/output/OutRouteDlgTest.cpp
    tests/pages/output/OutputDlgTest.cpp
    tests/platform/core/WinThreadTest.cpp
    tests/platform/ui/DialogTest.cpp
    tests/platform/ui/ShellArtTest.cpp
    tests/platform/ui/WndTest.cpp
    tests/presets/PresetFilePlacementTest.cpp
    tests/presets/PresetRangeCheckTest.cpp
    tests/shell/BulkCutLinkTest.cpp
    tests/shell/BulkMasterReturnLinkTest.cpp
    tests/shell/LevelPageLinkTest.cpp
    tests/shell/MasterHoldLinkTest.cpp
    tests/shell/MenuUnderBoxLinkTest.cpp
    tests/shell/MessageBoxDlgTest.cpp
    tests/shell/NumFieldLinkTest.cpp
    tests/shell/OutputMapFileLinkTest.cpp
    tests/shell/OutputMapLinkTest.cpp
    tests/shell/OutputPageActionsLinkTest.cpp
    tests/shell/PasteAsTypingTest.cpp
    tests/shell/ProgramTest.cpp
    tests/shell/RandomDriverLinkTest.cpp
    tests/shell/SourceLabelLinkTest.cpp
    tests/shell/SystemRecordGateLinkTest.cpp
    tests/shell/TweeterOrderLinkTest.cpp
    tests/shell/TweeterXoverLinkTest.cpp
    tests/shell/TypedFieldLinkTest.cpp
    tests/shell/UnlockLinkTest.cpp
    tests/shell/LockedTuningLinkTest.cpp
    tests/shell/ViewMenusTest.cpp
    tests/x11/ForeignWindow.cpp
    tests/x11/LostDisplayTest.cpp
    tests/x11/PopupMenuModalTest.cpp
)

# r9_unity(target batch sources...): the target compiles as merged batches of up to batch sources.
function(r9_unity target batch)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${R9_UNITY} UNITY_BUILD_BATCH_SIZE ${batch})
  foreach(_f ${ARGN})
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_f})
    if(_rel IN_LIST R9_UNITY_ALONE)
      set_source_files_properties(${_f} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

function(r9_warnings target)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Werror)
endfunction()

# r9_library(name dir DEPS dep... [QT])
function(r9_library name dir)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  file(GLOB_RECURSE _qrc CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.qrc)
  file(GLOB_RECURSE _hdr CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  if(_src)
    add_library(${name} STATIC ${_src} ${_hdr})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
      if(_qrc)
        qt_add_resources(_rcc ${_qrc})
        target_sources(${name} PRIVATE ${_rcc})
      endif()
    endif()
    r9_warnings(${name})
    # Most of a source's compile is the toolkit's headers: merged in batches they are read once.
    r9_unity(${name} 16 ${_src})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# r9_test(name dir DEPS dep... [UI] [SHARDS n] [PER_CASE]): one GoogleTest executable per folder of
# tests/. Every case is its own ctest entry "name.Suite.Case" with a short time-out, so a hang names
# its case and costs seconds. With R9_TEST_SHARDS the program runs instead as n processes of many
# cases each ("name.shard-i-of-n", gtest's sharding), which saves a process start per case where that
# start is dear (the sanitizer build); a case's time limit then comes from the program's watchdog
# (support/CaseWatchdog) and a failing or crashing case is named in the shard's output. PER_CASE keeps
# one process per case for a program whose cases need it. UI programs are left out of builds without
# the UI side.
function(r9_test name dir)
  cmake_parse_arguments(ARG "UI;PER_CASE" "SHARDS" "DEPS" ${ARGN})
  if(ARG_UI AND NOT R9_UI)
    return()
  endif()
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_UI)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} r9_test_ui_main GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} r9_test_main GTest::gtest GTest::gmock)
  endif()
  r9_warnings(${name})
  # The tests' own code at -O1 in an optimised build: most of their compile is the optimiser's, and
  # the code under test keeps the build's level.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  # A test's fixture in an anonymous namespace is no fault in a merged source.
  r9_unity(${name} 8 ${_src})
  if(R9_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  # Each program's cases make their own folders below these (tests/support/TestFolders).
  set(_home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${_home}/runtime ${_home}/config ${_home}/tmp)
  file(CHMOD ${_home}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(_env "QT_QPA_PLATFORM=offscreen;R9_TEST_OUT=${CMAKE_BINARY_DIR}/test-out;XDG_RUNTIME_DIR=${_home}/runtime;XDG_CONFIG_HOME=${_home}/config;TMPDIR=${_home}/tmp;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
  if(R9_TEST_SHARDS AND NOT ARG_PER_CASE)
    if(NOT ARG_SHARDS)
      set(ARG_SHARDS 1)
    endif()
    math(EXPR _last "${ARG_SHARDS} - 1")
    foreach(_i RANGE ${_last})
      set(_shard ${name}.shard-${_i}-of-${ARG_SHARDS})
      add_test(NAME ${_shard} COMMAND ${name})
      # COST: the longest programs' shards start first, so the last to finish is a short one.
      set_tests_properties(${_shard} PROPERTIES TIMEOUT 1800 COST ${ARG_SHARDS}
        ENVIRONMENT "${_env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${_i};R9_CASE_TIMEOUT=60")
    endforeach()
    return()
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." EXTRA_ARGS --gtest_brief=1 DISCOVERY_MODE PRE_TEST
    TEST_LIST ${name}_CASES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
  # The environment is set once the cases are known: a list value does not pass through the
  # discovery's PROPERTIES intact.
  set(_env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${_env_file} "if(${name}_CASES)\n  set_tests_properties(\${${name}_CASES} PROPERTIES ENVIRONMENT \"${_env}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_env_file})
endfunction()

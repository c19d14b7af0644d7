# QCustomPlot, the library the charts are drawn with (it needs Qt's Widgets and PrintSupport
# only): Debian's package on Linux; for Windows its source from Debian (scripts/windows-qt
# --qcustomplot, run here once) compiled into the build tree, where it stays for later builds.
# Gives the target gc_qcustomplot.
if(CMAKE_CROSSCOMPILING)
  set(GRATINGCAL_QCUSTOMPLOT_SOURCE ${PROJECT_BINARY_DIR}/qcustomplot-source
      CACHE PATH "QCustomPlot's source with Debian's patches, for the Windows build")
  set(qcp ${GRATINGCAL_QCUSTOMPLOT_SOURCE})
  if(NOT EXISTS ${qcp}/qcustomplot.cpp)
    message(STATUS "Fetching QCustomPlot's source from Debian into ${qcp}")
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows-qt --qcustomplot ${qcp}
                    RESULT_VARIABLE fetched)
    if(NOT fetched EQUAL 0)
      message(FATAL_ERROR "QCustomPlot's source could not be fetched (scripts/windows-qt "
                          "--qcustomplot ${qcp}); or set GRATINGCAL_QCUSTOMPLOT_SOURCE to a "
                          "folder holding qcustomplot.cpp and qcustomplot.h")
    endif()
  endif()
  add_library(gc_qcustomplot STATIC ${qcp}/qcustomplot.cpp ${qcp}/qcustomplot.h)
  set_target_properties(gc_qcustomplot PROPERTIES AUTOMOC ON)
  target_include_directories(gc_qcustomplot SYSTEM PUBLIC ${qcp})
  target_link_libraries(gc_qcustomplot PUBLIC Qt6::Widgets Qt6::PrintSupport)
  target_compile_options(gc_qcustomplot PRIVATE -w)  # not our code: its warnings are not ours
else()
  find_package(QCustomPlotQt6 REQUIRED)
  add_library(gc_qcustomplot INTERFACE)
  target_link_libraries(gc_qcustomplot INTERFACE QCustomPlotQt6::QCustomPlotQt6 Qt6::Widgets
                                                 Qt6::PrintSupport)
endif()

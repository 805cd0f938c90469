# Precompiled headers. Nearly every source reads a good part of Qt's headers, and every test source
# the test framework's as well: parsed again in each batch, they cost about a third of the build.
# Each kind of target below has one precompiled header, made once (by a small target of its own, or
# for the tests by their support library) and reused by every target of that kind. Their compile
# options agree where the headers look: the Qt modules' *_LIB definitions are read by Qt's test
# headers only, and every test links them all.
#
# Only the headers of Qt, the standard library and the test framework are precompiled, never the
# program's own: those change often, and a header of a higher layer would reach the lower ones.
# A precompiled header is read before each source of its targets, so a source that forgets an
# include of Qt still compiles here: the build with -DKORVANE_PRECOMPILE_HEADERS=OFF finds it (and
# -DKORVANE_UNITY_BUILD=OFF one that leans on another file of its batch).
option(KORVANE_PRECOMPILE_HEADERS "Precompile the Qt, standard library and test framework headers" ON)

# The compiler cache keeps objects made with a precompiled header only when told that the header's
# definitions and time macros need not be compared.
if(KORVANE_PRECOMPILE_HEADERS AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(launcher ${CMAKE_COMMAND} -E env "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime")
  foreach(lang CXX C)
    if(NOT CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "CCACHE_SLOPPINESS")
      set(CMAKE_${lang}_COMPILER_LAUNCHER ${launcher} ${CMAKE_${lang}_COMPILER_LAUNCHER})
    endif()
  endforeach()
endif()

# The standard library headers most sources use.
set(KORVANE_PCH_STD <algorithm> <array> <cmath> <exception> <functional> <limits> <map> <memory> <optional>
    <stdexcept> <string> <utility> <vector>)
# Qt Core: for the targets below the windows (core, the record-set layer), and for every other one.
set(KORVANE_PCH_QTCORE <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QElapsedTimer> <QEvent>
    <QFile> <QFileInfo> <QHash> <QList> <QLocale> <QMap> <QMetaObject> <QMimeData> <QObject> <QPair>
    <QPoint> <QPointer> <QProcess> <QRect> <QRegularExpression> <QSaveFile> <QScopeGuard> <QSet>
    <QSettings> <QSignalBlocker> <QStandardPaths> <QString> <QStringList> <QStringView> <QTemporaryDir>
    <QTime> <QTimer> <QUrl> <QVariant> <QVariantList> <QtGlobal>)
# Qt Gui and Widgets: for the program's libraries, the controls, the program and its tools.
set(KORVANE_PCH_QTWIDGETS <QAction> <QClipboard> <QCloseEvent> <QColor> <QContextMenuEvent> <QCursor>
    <QDesktopServices> <QFocusEvent> <QFont> <QFontMetrics> <QFontMetricsF> <QGuiApplication> <QIcon>
    <QImage> <QKeyEvent> <QLinearGradient> <QMouseEvent> <QPageLayout> <QPainter> <QPainterPath> <QPalette>
    <QPixmap> <QResizeEvent> <QScreen> <QShowEvent> <QTextCursor>
    <QAbstractButton> <QAbstractItemView> <QApplication> <QCalendarWidget> <QCheckBox> <QComboBox>
    <QDateEdit> <QDialog> <QDialogButtonBox> <QFileDialog> <QFrame> <QGroupBox> <QHBoxLayout> <QHeaderView>
    <QLabel> <QLineEdit> <QListView> <QListWidget> <QMainWindow> <QMdiSubWindow> <QMenu> <QMenuBar>
    <QMessageBox> <QPlainTextEdit> <QPushButton> <QRadioButton> <QScrollArea> <QScrollBar> <QStyle>
    <QTabBar> <QTabWidget> <QTableView> <QTextEdit> <QToolBar> <QToolButton> <QTreeWidget>
    <QTreeWidgetItemIterator> <QVBoxLayout> <QWidget>)
# The test framework and Qt's test library (mouse and keys): for the tests and their support.
set(KORVANE_PCH_TESTING <QTest> <gtest/gtest.h>)

# korvane_add_precompiled_header(<kind> HEADERS <headers...> (LIBS <libs...> | TARGET <target>)):
# makes the precompiled header of a kind of target, either in a target of its own compiled with the
# options that linking LIBS gives, or in TARGET, a target of that kind that the others build on.
function(korvane_add_precompiled_header kind)
  cmake_parse_arguments(ARG "" "TARGET" "HEADERS;LIBS" ${ARGN})
  if(NOT KORVANE_PRECOMPILE_HEADERS)
    return()
  endif()
  if(ARG_TARGET)
    set(owner ${ARG_TARGET})
  else()
    set(owner korvane_pch_${kind})
    set(source ${CMAKE_BINARY_DIR}/generated/precompiled_${kind}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Made by the build: the source of the ${kind} targets' precompiled header.\n")
    add_library(${owner} OBJECT ${source})
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF AUTORCC OFF UNITY_BUILD OFF)
    target_link_libraries(${owner} PRIVATE ${ARG_LIBS})
  endif()
  target_precompile_headers(${owner} PRIVATE ${ARG_HEADERS})
  set_property(GLOBAL PROPERTY KORVANE_PCH_${kind} ${owner})
endfunction()

# korvane_precompiled_header(<kind> <targets...>): the targets read the kind's precompiled header.
function(korvane_precompiled_header kind)
  if(NOT KORVANE_PRECOMPILE_HEADERS)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY KORVANE_PCH_${kind})
  if(NOT owner)
    message(FATAL_ERROR "No precompiled header of the kind ${kind}")
  endif()
  foreach(target ${ARGN})
    if(NOT target STREQUAL owner)
      target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
  endforeach()
endfunction()

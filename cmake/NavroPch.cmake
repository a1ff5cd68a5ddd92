# Precompiled headers (NAVRO_PCH): the Qt and QCoro headers that most sources include are parsed
# once per build instead of once per source.
#
# Two headers are precompiled, each in a small target of its own, and every other target reuses
# one of them (REUSE_FROM) instead of building its own:
#   navro_pch_core     QtCore, the JSON types and QCoro's Task (widget-free code: core/*,
#                      platform, media, widget-free tests)
#   navro_pch_widgets  the above plus QtGui and QtWidgets (the kit, features, shell, most tests)
# GCC uses a precompiled header only when the macros it was made with are defined the same way in
# the source that uses it. Qt defines QT_<MODULE>_LIB for each module a target links, so a target
# reuses the widgets header only when it links Qt Widgets and the core header only when it links
# QCoro; a target that links neither gets none. A header that GCC cannot use is reported
# (-Winvalid-pch, a warning even with NAVRO_WERROR) and the build goes on without it.
#
# The headers hide a missing #include: a build with -DNAVRO_PCH=OFF shows them. Off by default:
# docs/architecture.md says what it was measured to cost and save.

set(navro_pch_core_headers
  <functional> <memory> <optional> <utility> <vector>
  <QByteArray> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QHash> <QJsonArray> <QJsonDocument>
  <QJsonObject> <QJsonValue> <QList> <QObject> <QPointer> <QSet> <QString> <QStringList>
  <QTimer> <QUrl> <QVariant>
  <QCoro/QCoroTask>)

set(navro_pch_widgets_headers
  ${navro_pch_core_headers}
  <QApplication> <QColor> <QFont> <QFontMetrics> <QHBoxLayout> <QIcon> <QImage> <QKeyEvent>
  <QLabel> <QLineEdit> <QLinearGradient> <QMouseEvent> <QPainter> <QPainterPath> <QPixmap>
  <QPushButton> <QScrollArea> <QScrollBar> <QToolButton> <QVBoxLayout> <QWidget>)

# The targets that make the two headers; built with the same settings as every project target.
function(navro_add_pch_targets)
  set(empty_source "${CMAKE_BINARY_DIR}/navro_pch_empty.cpp")
  file(CONFIGURE OUTPUT "${empty_source}" CONTENT "// The precompiled header is this target's product.\n")
  foreach(kind IN ITEMS core widgets)
    add_library(navro_pch_${kind} STATIC "${empty_source}")
    navro_target_defaults(navro_pch_${kind})
    set_target_properties(navro_pch_${kind} PROPERTIES AUTOMOC OFF)
    target_precompile_headers(navro_pch_${kind} PRIVATE ${navro_pch_${kind}_headers})
  endforeach()
  target_link_libraries(navro_pch_core PRIVATE Qt6::Core QCoro6::Core)
  target_link_libraries(navro_pch_widgets PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets QCoro6::Core)
endfunction()

# Whether <target> links <library>, directly or through what it links (results are remembered).
function(navro_links_library target library result)
  get_property(known GLOBAL PROPERTY "NAVRO_LINKS_${library}_${target}" SET)
  if(known)
    get_property(found GLOBAL PROPERTY "NAVRO_LINKS_${library}_${target}")
    set(${result} ${found} PARENT_SCOPE)
    return()
  endif()
  # Marked "no" first: a cycle between static libraries ends here.
  set_property(GLOBAL PROPERTY "NAVRO_LINKS_${library}_${target}" FALSE)
  set(found FALSE)
  if(target STREQUAL library)
    set(found TRUE)
  else()
    get_target_property(type ${target} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${target} LINK_LIBRARIES)
      if(own)
        list(APPEND links ${own})
      endif()
    endif()
    get_target_property(usage ${target} INTERFACE_LINK_LIBRARIES)
    if(usage)
      list(APPEND links ${usage})
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(TARGET "${link}")
        get_target_property(aliased "${link}" ALIASED_TARGET)
        if(aliased)
          set(link "${aliased}")
        endif()
        navro_links_library("${link}" ${library} found)
        if(found)
          break()
        endif()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY "NAVRO_LINKS_${library}_${target}" ${found})
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# Gives every project target (those set up by navro_target_defaults) the precompiled header that
# matches what it links. Called once, after every folder has added its targets.
function(navro_apply_precompiled_headers)
  if(NOT NAVRO_PCH)
    return()
  endif()
  navro_add_pch_targets()
  # Qt6::Widgets may be an alias of the versionless or the real imported target.
  foreach(pair IN ITEMS widgets_target=Qt6::Widgets coro_target=QCoro6::Core)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 library)
    get_target_property(aliased ${library} ALIASED_TARGET)
    if(aliased)
      set(${name} ${aliased})
    else()
      set(${name} ${library})
    endif()
  endforeach()
  get_property(targets GLOBAL PROPERTY NAVRO_PCH_CANDIDATES)
  foreach(target IN LISTS targets)
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    if(target MATCHES "^navro_pch_" OR visibility)
      # A different visibility is a different code model: such a header would not be used.
      continue()
    endif()
    navro_links_library(${target} ${widgets_target} widgets)
    navro_links_library(${target} ${coro_target} coro)
    if(widgets AND coro)
      target_precompile_headers(${target} REUSE_FROM navro_pch_widgets)
    elseif(coro)
      target_precompile_headers(${target} REUSE_FROM navro_pch_core)
    endif()
  endforeach()
endfunction()

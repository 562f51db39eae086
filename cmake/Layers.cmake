# The layers of src/, lowest first. A folder includes only from itself and from the folders it
# links (PUBLIC or PRIVATE in its CMakeLists.txt), and it links only folders of lower layers;
# the folders of one layer are independent of each other. The layering test
# (cmake/CheckLayers.cmake) refuses an include or a link that breaks this.
#
# The Data View reaches the folders above it (export, pop-up, printing, certificate) through the
# hooks of mainwindow/dataview/DataViewHooks.h, which src/app fills.
set(ZL4_LAYERS
  "platform/units platform/files"
  "platform/db platform/serial platform/grid platform/ui platform/print"
  "core"
  "core/ui"
  "instrument"
  "link"
  "logs"
  "logs/trend logs/settingchange logs/snapshot logs/history logs/events"
  "graph"
  "mainwindow/shell"
  "mainwindow/operations"
  "mainwindow/history"
  "mainwindow/library"
  "mainwindow/detail"
  "mainwindow/dataview"
  "mainwindow/export"
  "popup"
  "printing"
  "printing/certificate"
  "app")


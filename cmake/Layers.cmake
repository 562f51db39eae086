# The layers of src/, lowest first. A folder includes only from itself and from the folders it
# links (PUBLIC or PRIVATE in its CMakeLists.txt), and it links only folders of lower layers;
# the folders of one layer are independent of each other. The layering test
# (cmake/CheckLayers.cmake) refuses an include or a link that breaks this.
#
# Coming folders take their places here as they get code: mainwindow/export above
# mainwindow/dataview, then popup, printing and printing/certificate, in that order. The Data
# View reaches those above it through the hooks of mainwindow/dataview/DataViewHooks.h.
set(ZL4_LAYERS
  "platform/units"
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


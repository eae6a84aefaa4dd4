# The rooms of the tree, lowest first (docs/build.md, "Rooms"). A library links and includes
# only what its own room and the rooms below it hold; the check at the end of the top-level
# CMakeLists.txt fails the configure otherwise (cmake/RoomCheck.cmake). A new library folder
# below a room's folder is in that room; one outside every room fails the check until it is
# placed here.
include(${CMAKE_CURRENT_LIST_DIR}/RoomCheck.cmake)

# The system underneath: files, the registry, the shell, sound, tray, drag and drop, devices.
lumvue_room(platform FOLDERS Platform)
# What both programs and the plug-ins build on: foundation, images, effects, develop, metadata,
# the plug-in host, the controls.
lumvue_room(common ON platform FOLDERS Common)
# The codec and archive plug-ins, loaded by path; nothing links them.
lumvue_room(plugins ON common FOLDERS Plug-Ins)
# The fast viewer, a program of its own beside LumvuePro3.
lumvue_room(glimvex ON common FOLDERS Products/Glimvex)
# The photo-frame program, a program of its own beside LumvuePro3.
lumvue_room(framoria ON common FOLDERS Products/Framoria)

# LumvuePro3, from its records up to the program.
# The catalog, the data layer over it, the options and what the frames' chrome reads from the
# resources (task pane and bar layouts), change notices and the online services; and what the
# frames ask of the application (ILumvueApp), which needs no more than the data layer, so that
# every frame's library reaches it.
lumvue_room(records ON common FOLDERS
  Products/LumvuePro3/appinterface
  Products/LumvuePro3/catalog
  Products/LumvuePro3/data
  Products/LumvuePro3/notify
  Products/LumvuePro3/options
  Products/LumvuePro3/online
  Products/LumvuePro3/ui)
# What the frames show, without a window: the batch edit engine's settings, profiles and
# operations, the browser's lists, trees, search and navigation, the properties, the viewer, its
# helpers and panes, edit, develop and compare, the print settings and layouts, and the image
# operations they share.
lumvue_room(models ON records FOLDERS
  Products/LumvuePro3/operations
  Products/LumvuePro3/output
  Products/LumvuePro3/batch
  Products/LumvuePro3/browser
  Products/LumvuePro3/properties
  Products/LumvuePro3/edit
  Products/LumvuePro3/develop
  Products/LumvuePro3/viewer
  Products/LumvuePro3/ui/panes
  Products/LumvuePro3/ui/viewer)
# The application core: the command line, the hand-over payload, the application's routines and
# the start and exit steps, without its windows.
lumvue_room(app ON models FOLDERS Products/LumvuePro3/app)
# The windows every frame is made of: bars, panes, the viewer's helper windows, the edit canvas,
# the data layer's dialogs with drag and drop of file items, the develop page, the thumbnail
# renderer.
lumvue_room(chrome ON app FOLDERS
  Products/LumvuePro3/batch/background/ui
  Products/LumvuePro3/develop/ui
  Products/LumvuePro3/edit/ui
  Products/LumvuePro3/operations/levels/ui
  Products/LumvuePro3/browser/filelist/thumbnail/ui
  Products/LumvuePro3/ui/ui
  Products/LumvuePro3/ui/panes/ui
  Products/LumvuePro3/ui/viewer/ui
  Products/LumvuePro3/data/ui)
# The browser frame with the windows it shows: file list, trees, search, navigation, the batch
# wizards (the classic ones' set-metadata fields open the property pickers), the property pane
# with its pickers, and the print windows, which use those pickers.
lumvue_room(browser ON chrome FOLDERS
  Products/LumvuePro3/output/print/ui
  Products/LumvuePro3/output/slideshow/ui
  Products/LumvuePro3/batch/ui
  Products/LumvuePro3/batch/classic/ui
  Products/LumvuePro3/batch/raw/ui
  Products/LumvuePro3/browser/ui
  Products/LumvuePro3/browser/calendar/ui
  Products/LumvuePro3/browser/filelist/ui
  Products/LumvuePro3/browser/navigation/ui
  Products/LumvuePro3/browser/search/ui
  Products/LumvuePro3/browser/trees/ui
  Products/LumvuePro3/properties/ui)
# The viewer frame, the compare window and the import window, over the browser frame.
lumvue_room(viewer ON browser FOLDERS
  Products/LumvuePro3/viewer/ui
  Products/LumvuePro3/viewer/compare/ui
  Products/LumvuePro3/viewer/compare/strip/ui
  Products/LumvuePro3/import)
# The options dialog: its pages edit what the browser frame and the property pickers show.
lumvue_room(optionsdialog ON viewer FOLDERS Products/LumvuePro3/optionsdialog)
# The program: the application object that composes the frames, and what is installed with it.
lumvue_room(program ON optionsdialog FOLDERS
  Products/LumvuePro3/app/ui
  Products/LumvuePro3/desktop)

# No climb is allowed today; lumvue_room_allow (cmake/RoomCheck.cmake) would list a known one with
# its reason.

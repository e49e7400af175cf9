// fsync on a file of the IndexedDB save folder makes it durable there: the
// folder is written back to IndexedDB. Emscripten's own fd_sync does nothing
// without ASYNCIFY. The desktop's crash-safe saves sync their file and its
// folder after a player's action, so this is what writes those back.
// Linked with --js-library; it replaces the system library's fd_sync.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$FS', '$IDBFS'],
  fd_sync: function (fd) {
    var stream = FS.getStream(fd);
    if (!stream) return {{{ cDefine('EBADF') }}};
    if (stream.node.mount.type === IDBFS && Module.shapefallWriteBack) Module.shapefallWriteBack();
    return 0;
  },
});

// fsync on the IndexedDB save folder makes what is in it durable there.
// Emscripten's own fd_sync does nothing without ASYNCIFY. The desktop's
// crash-safe saves sync the temporary file, rename it over the save, then
// sync the folder: only the folder's sync comes after the rename, so that is
// the one that copies (a copy started at the file's sync would look for the
// temporary file after it was renamed away). Linked with --js-library; it
// replaces the system library's fd_sync.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$FS', '$IDBFS'],
  fd_sync: function (fd) {
    var stream = FS.getStream(fd);
    if (!stream) return {{{ cDefine('EBADF') }}};
    if (stream.node.mount.type === IDBFS && FS.isDir(stream.node.mode) && Module.shapefallPutNow)
      Module.shapefallPutNow(FS.getPath(stream.node));
    return 0;
  },
});

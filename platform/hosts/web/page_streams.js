// The program's files on a page: there are none. Standard output goes to
// the page's `stdout` hook byte by byte (a prompt without a line break
// shows at once), standard error to `printErr` by lines, and standard input
// comes from the page's `stdin` hook (null: the end of input). Any other
// file does not exist; the stroked font is built into the program.
//
// These replace the C library's system calls that would otherwise bring in
// the whole in-memory file system, whose set-up alone cost about 12 ms of
// the page's start-up, and half of the .js.
mergeInto(LibraryManager.library, {
  $pageStreams: {
    errLine: [],
    write: function(fd, bytes) {
      if (fd === 1) {
        for (const byte of bytes) if (Module['stdout']) Module['stdout'](byte);
        return true;
      }
      if (fd !== 2) return false;
      for (const byte of bytes) {
        if (byte === 10) {
          const line = UTF8ArrayToString(pageStreams.errLine, 0);
          pageStreams.errLine = [];
          (Module['printErr'] || console.warn)(line);
        } else {
          pageStreams.errLine.push(byte);
        }
      }
      return true;
    },
  },

  fd_write__deps: ['$pageStreams'],
  fd_write: function(fd, iov, iovcnt, pnum) {
    let written = 0;
    for (let i = 0; i < iovcnt; i++) {
      const at = HEAPU32[(iov + i * 8) >> 2];
      const length = HEAPU32[(iov + i * 8 + 4) >> 2];
      if (!pageStreams.write(fd, HEAPU8.subarray(at, at + length))) return 8;  // EBADF
      written += length;
    }
    HEAPU32[pnum >> 2] = written;
    return 0;
  },

  fd_read: function(fd, iov, iovcnt, pnum) {
    if (fd !== 0) return 8;  // EBADF
    let got = 0;
    reading: for (let i = 0; i < iovcnt; i++) {
      const at = HEAPU32[(iov + i * 8) >> 2];
      const length = HEAPU32[(iov + i * 8 + 4) >> 2];
      for (let j = 0; j < length; j++) {
        const byte = Module['stdin'] ? Module['stdin']() : null;
        if (byte === null || byte === undefined) break reading;
        HEAPU8[at + j] = byte;
        got += 1;
      }
    }
    HEAPU32[pnum >> 2] = got;
    return 0;
  },

  fd_close: function(fd) { return fd <= 2 ? 0 : 8; },
  fd_seek: function(fd) { return fd <= 2 ? 70 : 8; },  // ESPIPE, EBADF
  fd_fdstat_get: function(fd, pbuf) {
    if (fd > 2) return 8;
    HEAPU8[pbuf] = 2;  // a character device
    return 0;
  },
  // Not a terminal: no terminal modes, no window size.
  __syscall_ioctl: function(fd) { return fd <= 2 ? -59 : -8; },  // ENOTTY, EBADF
  __syscall_open: function() { return -44; },  // ENOENT
  __syscall_fstat64: function() { return -8; },
  __syscall_fstatat64: function() { return -44; },
  __syscall_readlink: function() { return -44; },
});

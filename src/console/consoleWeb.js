// The page's side of consoleWeb.cpp, linked with --js-library. Each call
// goes to Module.console, which the page (consoleWeb.html) defines:
// read(count) gives a promise of at most `count` bytes of a line sent,
// write(stream, bytes) shows bytes, and dropSentLines() forgets the lines
// sent and not yet read.
mergeInto(LibraryManager.library, {
  // Asyncify (ASYNCIFY_IMPORTS names it) suspends the program while it waits.
  warReadLine__deps: ['$Asyncify'],
  warReadLine: function (data, count) {
    return Asyncify.handleAsync(async () => {
      const bytes = await Module.console.read(count);
      HEAPU8.set(bytes, data);  // HEAPU8 read after the wait: memory may have grown
      return bytes.length;
    });
  },
  warWrite: function (stream, data, count) {
    Module.console.write(stream, HEAPU8.slice(data, data + count));
  },
  warDropSentLines: function () {
    Module.console.dropSentLines();
  },
});

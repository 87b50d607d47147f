// SDL's audio calls these runtime helpers; emscripten's own SDL port would pull them in.
mergeInto(LibraryManager.library, {
  ps_sdl_runtime_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  ps_sdl_runtime_deps: function () {},
});

#pragma once
// The window glue on top of the editor: the root's render, the listeners that dispatch the
// editor's actions to their handlers, the key map, the pointer drags, the application with its
// hooks for the shell, and what the editor gives the start screen. Uses every role folder; only
// the program's entry, the benchmarks and the tests include it.

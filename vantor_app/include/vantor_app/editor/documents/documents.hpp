#pragma once
// The document's life: new projects from goals and presets, opening the files the user names
// (importing media and timeline files through the document imports of
// state/document_imports.hpp, which the import commands fill), Save and Save As, the unsaved
// question, quit, start-up and the files the desktop hands over, recent files, the demo
// project. Uses state/ only, below commands/ and results/; never draws beyond the questions it
// asks.

// Drawing lives here; see the windowed runner.

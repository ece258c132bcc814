// Helpers shared by the widgets tests.

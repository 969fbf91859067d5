// fieldbook-sample: writes a fictional savegame slot (filled in with the generator).
int main() { return 0; }

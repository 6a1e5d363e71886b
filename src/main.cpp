// The wordshoot executable. The game loop arrives with the engine layer.
int main() { return 0; }

/* Takes no arguments, touches no state and returns zero each time. */
int room_check_fixture(void) { return 0; }

# shellcheck shell=bash
# The scripted traffic net that the resume kill suite plays: check-ins with traffic in all
# three lists, roger batches, handling from each list, added traffic, comments, a closed
# station and a corrected callsign. The suite defines the step functions (add_check_in,
# add_roger, add_handling, add_traffic, add_comment, close_station, correct_callsign) to
# build its actions, then calls play_traffic_net. The in-process crash suite
# (src/net_crash_test.cpp) plays the same net: a change here belongs there too.

play_traffic_net() {
    add_check_in K5XYZ "P-1 AUSTIN" "R-2 HOUSTON" "C-3 W5ZZZ"
    add_check_in WA9XXX "P-4 EL PASO"
    add_check_in KC1AAA "R-5 WACO" "C-6 K0ABC"
    add_roger
    add_handling P 1 "P-1 AUSTIN" W1ABC
    add_check_in W9ZZ
    add_check_in KB2QRS "P-7 TYLER" "R-8 ODESSA"
    add_check_in WB1Q01
    add_check_in WB2Q02 "C-9 N5XYZ"
    add_roger
    add_handling R 1 "R-2 HOUSTON" KB2QRS
    add_handling C 1 "C-3 W5ZZZ" W9ZZ
    add_traffic K5XYZ "P-10 DALLAS"
    add_comment W9ZZ "RELAY, QSY 7.245"
    add_handling P 3 "P-7 TYLER" WB1Q01
    close_station WB1Q01
    correct_callsign 3 WA9XXX N0QQQ
    add_check_in WB3Q03 "R-11 LUBBOCK"
    add_check_in WB4Q04
    add_check_in WB5Q05
    add_roger
    add_handling R 3 "R-8 ODESSA" WB3Q03
    add_handling C 2 "C-6 K0ABC" WB4Q04
    add_traffic WB5Q05 "C-12 W4QQ"
    add_handling P 2 "P-4 EL PASO" KC1AAA
    close_station WB4Q04
    add_comment KC1AAA "NO TRAFFIC, THANKS"
}

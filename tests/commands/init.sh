#!/bin/bash
# tallynet init: writes the example's TALLYNET.CFG (and with --example N31ABC.DAT) byte for
# byte into the directory given or the current one, makes the directory when it is missing,
# writes those that are missing beside those that exist (named as kept), refuses, writing
# nothing, when every file it would write exists; the program then starts on the files
# written.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
examples=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../examples" && pwd)

run_tool init
expect_status 0
expect_stdout 'TALLYNET.CFG: written\n'
expect_stderr ''
cmp "$WORK_DIR/TALLYNET.CFG" "$examples/TALLYNET.CFG" || fail "TALLYNET.CFG differs from the example's"
assert_bytes "$WORK_DIR/TALLYNET.CFG" '0,14,1\r\n'
[ ! -e "$WORK_DIR/N31ABC.DAT" ] || fail "init without --example wrote a member file"
[ "$(ls -A "$WORK_DIR")" = TALLYNET.CFG ] || fail "init left other files: $(ls -A "$WORK_DIR")"

run_tool init net --example
expect_status 0
expect_stdout 'net/TALLYNET.CFG: written\nnet/N31ABC.DAT: written\n'
cmp "$WORK_DIR/net/TALLYNET.CFG" "$examples/TALLYNET.CFG" || fail "net/TALLYNET.CFG differs"
cmp "$WORK_DIR/net/N31ABC.DAT" "$examples/N31ABC.DAT" || fail "net/N31ABC.DAT differs from the example's"
[ "$(stat -c %a "$WORK_DIR/net/N31ABC.DAT")" = "$(printf '%o' $((0666 & ~$(umask))))" ] ||
    fail "N31ABC.DAT has mode $(stat -c %a "$WORK_DIR/net/N31ABC.DAT")"

# Where some of the files exist, the missing ones are written and the others named as kept.
printf 'mine\r\n' >"$WORK_DIR/net2-N31ABC.DAT"
mkdir "$WORK_DIR/net2" && mv "$WORK_DIR/net2-N31ABC.DAT" "$WORK_DIR/net2/N31ABC.DAT"
run_tool init net2 --example
expect_status 0
expect_stdout 'net2/TALLYNET.CFG: written\nnet2/N31ABC.DAT: kept; the file exists\n'
expect_stderr ''
cmp "$WORK_DIR/net2/TALLYNET.CFG" "$examples/TALLYNET.CFG" || fail "net2/TALLYNET.CFG differs"
mkdir "$WORK_DIR/net3"
printf '0,15,0\r\n' >"$WORK_DIR/net3/TALLYNET.CFG"
run_tool init net3 --example
expect_status 0
expect_stdout 'net3/N31ABC.DAT: written\nnet3/TALLYNET.CFG: kept; the file exists\n'
cmp "$WORK_DIR/net3/N31ABC.DAT" "$examples/N31ABC.DAT" || fail "net3/N31ABC.DAT differs"
assert_bytes "$WORK_DIR/net3/TALLYNET.CFG" '0,15,0\r\n'

# Where every file exists, the refusal names the first and leaves every file as it was.
refusals=(
    "init|TALLYNET.CFG"
    "init net|net/TALLYNET.CFG"
    "init net/ --example|net/TALLYNET.CFG"
    "init net2 --example|net2/TALLYNET.CFG"
)
for refusal in "${refusals[@]}"; do
    IFS='|' read -r arguments path <<<"$refusal"
    # shellcheck disable=SC2086 # the arguments are split on purpose
    run_tool $arguments
    expect_status 1
    expect_stdout ''
    expect_stderr 'tallynet: %s: the file exists; tallynet init writes no file over it\n' "$path"
done
assert_bytes "$WORK_DIR/TALLYNET.CFG" '0,14,1\r\n'
assert_bytes "$WORK_DIR/net2/N31ABC.DAT" 'mine\r\n'
[ -z "$(find "$WORK_DIR" -name '.tallynet-new*')" ] || fail "init left a temporary file"

# A directory that cannot be made is named with its fault.
printf 'x' >"$WORK_DIR/plain"
run_tool init plain/net
expect_status 1
expect_stderr 'tallynet: plain/net: not a directory\n'
run_tool init plain
expect_status 1
expect_stderr 'tallynet: plain: not a directory\n'
echo "ok"

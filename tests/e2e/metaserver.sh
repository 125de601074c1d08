#!/usr/bin/env bash
# The lobby server as an operator runs it, in a scratch folder holding the example
# settings and message of the day, on 127.0.0.1 at a free port (port 0: the server
# reports the port it bound in its "Listening on" line). lobbyprobe plays the client.
#
#   metaserver.sh CASE METASERVER LOBBYPROBE EXAMPLES
#
# CASE is loopback (login, chat, announce, launch, logout, then SIGTERM),
# restart_after_kill (the server is killed while a user counts as logged in; after a
# restart the user logs in again), bad_game (a game identifier that cannot form table
# names stops the start) or load (ZORV_LOAD_CLIENTS clients, 50 by default, each on its
# own connection: every one logs in, joins "GENERAL", says a line once all have joined
# and asks for the open games; every answer must arrive and nobody is disconnected.
# The benchmarks run it with 1,000 and print its figures and the server's peak memory;
# ZORV_LOAD_BACKEND=postgresql runs it on PostgreSQL: METASERVER_TEST_PG's server, or
# a throwaway cluster of its own; the case load_postgresql does the same) or attack
# (hostile peers in small form: silent and half-open connections from one address while a
# proper client logs in, chat floods, a connection that stops reading; the server's
# memory stays bounded).
set -u
export LC_ALL=C

case_name=$1
metaserver=$2
probe=$3
examples=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/zorv-metaserver-XXXXXX")
server_pid=
server_args=()
pg_ctl=
cleanup() {
	if [ -n "$server_pid" ]; then kill -9 "$server_pid" 2>/dev/null; fi
	if [ -n "$pg_ctl" ]; then $pg_ctl -m immediate stop > /dev/null 2>&1; fi
	rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
cp "$examples/metaserver.txt" "$examples/motd.txt" .

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Starts the server in the background; sets server_pid and port.
start_server() {
	: > server.out
	"$metaserver" "${server_args[@]}" --listen 127.0.0.1 --port 0 --hash-cost 1 > server.out 2> server.err &
	server_pid=$!
	port=
	for _ in $(seq 1 100); do
		port=$(sed -n 's/^Listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' server.out)
		[ -n "$port" ] && grep -q "Database connection established" server.out && return 0
		sleep 0.1
	done
	fail "the server did not start: $(cat server.out server.err)"
	return 1
}

printf 'secret\n' | "$metaserver" --add-user alice --hash-cost 1 > add.out 2>&1 || fail "--add-user: $(cat add.out)"

# The load case on PostgreSQL.
if [ "$case_name" = load_postgresql ]; then
	ZORV_LOAD_BACKEND=postgresql
fi

case "$case_name" in
loopback)
	start_server || exit 1
	timeout 30 "$probe" --server "127.0.0.1:$port" --user alice --password secret --say hello > probe.out 2>&1
	[ $? -eq 0 ] && pass "lobbyprobe exits 0" || fail "lobbyprobe: $(cat probe.out)"
	expected=$(printf 'loginresponce 1\nWelcome to the Zorv lobby.\nBe kind, and have a good game.\nchanneluserlist GENERAL: alice\ndistributechat \247Yalice\247W: hello\nannouncedone 1\ngamelaunched')
	actual=$(grep -a -v '^Disconnection' probe.out)
	[ "$actual" = "$expected" ] && pass "lobbyprobe's lines in order" || fail "lobbyprobe printed: $actual"
	for _ in $(seq 1 50); do grep -q "User alice logged out." server.out && break; sleep 0.1; done
	grep -q "User alice logged out." server.out && pass "console: logged out" || fail "no logout line"
	grep -q "logged in" server.out && fail "the login went to the console" || pass "no login line on the console"
	grep -q "User alice logged in." logs/metaserver.log && pass "log: logged in" || fail "no login line in the log"
	kill -TERM "$server_pid"
	wait "$server_pid"
	code=$?
	server_pid=
	[ $code -eq 0 ] && pass "SIGTERM ends the server with 0" || fail "exit code $code"
	row=$(sqlite3 metaserver.db 'select "idletime","password" from "users"' 2>&1)
	case "$row" in
	'0|$y$'*) pass "idletime 0 and a yescrypt hash" ;;
	*) fail "users row: $row" ;;
	esac
	digest=$(printf secret | md5sum | cut -c1-32)
	if grep -rq "$digest" logs server.out probe.out; then fail "the digest was written"; else pass "no digest written"; fi
	;;
restart_after_kill)
	start_server || exit 1
	# Logged in and never logged out: the login from a probe that is killed first.
	timeout 30 "$probe" --server "127.0.0.1:$port" --user alice --password secret > probe.out 2>&1
	kill -9 "$server_pid"
	wait "$server_pid" 2>/dev/null
	server_pid=
	sqlite3 metaserver.db 'update "users" set "idletime" = 1' || fail "cannot mark alice logged in"
	start_server || exit 1
	timeout 30 "$probe" --server "127.0.0.1:$port" --user alice --password secret > probe2.out 2>&1
	head -1 probe2.out | grep -aq '^loginresponce 1$' && pass "alice logs in after the restart" ||
		fail "after the restart: $(cat probe2.out)"
	kill -TERM "$server_pid"
	wait "$server_pid"
	server_pid=
	;;
load | load_postgresql)
	clients=${ZORV_LOAD_CLIENTS:-50}
	# Every client comes from 127.0.0.1, and all connect before any logs in: the limits
	# on connections per address and on the time to the login are off here.
	sed -i 's/^connections_per_address = .*/connections_per_address = 0/; s/^login_timeout = .*/login_timeout = 0/' \
		metaserver.txt
	# One account made as an operator makes it; the others copy its row (the same
	# password, so the same slow hash serves them all).
	copy_accounts="INSERT INTO \"users\" (\"username\", \"password\")
		SELECT 'load' || i, (SELECT \"password\" FROM \"users\" WHERE \"username\" = 'load1') FROM n;
		INSERT INTO \"diplomacy_users\" (\"id\") SELECT \"id\" FROM \"users\"
		WHERE \"id\" NOT IN (SELECT \"id\" FROM \"diplomacy_users\");"
	if [ "${ZORV_LOAD_BACKEND:-sqlite}" = postgresql ]; then
		conninfo=${METASERVER_TEST_PG:-}
		bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
		if [ -z "$bin" ] && [ -z "$conninfo" ]; then
			# As the lobby's tests: skipped on a developer's machine, a failure in CI.
			[ "${CI:-}" = true ] && { fail "no PostgreSQL"; exit 1; }
			echo "skipped: no PostgreSQL server (install postgresql or set METASERVER_TEST_PG)"
			exit 0
		fi
		as=
		[ "$(id -u)" -eq 0 ] && as="runuser -u postgres --"
		if [ -z "$conninfo" ]; then
			# A throwaway cluster in the scratch folder, on 127.0.0.1 at a free port.
			# The postgres user must reach the folder.
			mkdir pg && { [ -z "$as" ] || { chmod 755 "$work" && chown postgres: pg; }; }
			pg_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
			$as "$bin/initdb" -D "$work/pg/data" -E UTF8 --auth=trust -U postgres > /dev/null 2>&1 || fail "initdb"
			pg_ctl="$as $bin/pg_ctl -D $work/pg/data"
			$pg_ctl -l "$work/pg/log" -w -o "-c listen_addresses=127.0.0.1 -p $pg_port -k $work/pg -c fsync=off" \
				start > /dev/null 2>&1 || fail "pg_ctl start"
			conninfo="host=127.0.0.1 port=$pg_port user=postgres dbname=postgres"
		fi
		database="zorv_load_$$"
		"$bin/psql" "$conninfo" -qc "CREATE DATABASE $database" > /dev/null || fail "cannot create $database"
		conninfo="$conninfo dbname=$database"
		server_args=(--backend postgresql --database "$conninfo")
		printf 'secret\n' | "$metaserver" "${server_args[@]}" --init-db --add-user load1 --hash-cost 1 >> add.out 2>&1 ||
			fail "--add-user load1: $(cat add.out)"
		"$bin/psql" "$conninfo" -qc "WITH n(i) AS (SELECT generate_series(2, $clients)) $copy_accounts" > /dev/null ||
			fail "cannot copy the accounts"
	else
		printf 'secret\n' | "$metaserver" --add-user load1 --hash-cost 1 >> add.out 2>&1 || fail "--add-user load1"
		sqlite3 metaserver.db "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < $clients)
			$copy_accounts" || fail "cannot copy the accounts"
	fi
	start_server || exit 1
	timeout $((120 + clients)) "$probe" --server "127.0.0.1:$port" --clients "$clients" --prefix load \
		--password secret > load.out 2>&1
	code=$?
	cat load.out
	[ $code -eq 0 ] && pass "every client received everything" || fail "lobbyprobe exit code $code"
	for line in "logins $clients of $clients" "messages of the day $clients of $clients" \
		"member lists $clients of $clients" "chat lines $((clients * clients)) of $((clients * clients))" \
		"game lists $clients of $clients" "disconnected 0"; do
		grep -qx "$line" load.out && pass "$line" || fail "expected \"$line\""
	done
	peak=$(sed -n 's/^VmHWM:[[:space:]]*//p' "/proc/$server_pid/status")
	echo "server peak memory $peak"
	kill -TERM "$server_pid"
	wait "$server_pid"
	code=$?
	server_pid=
	[ $code -eq 0 ] && pass "SIGTERM ends the server with 0" || fail "exit code $code"
	;;
attack)
	# Hostile peers in small form, each flood bounded in count and time: connections that
	# never speak and half-open ones, from one socket on another loopback address
	# (127.0.0.2; the limit is per address), while a proper client logs in from 127.0.0.1;
	# a chat flood to a channel; a connection that stops reading. The time to log in is
	# 2 s and the send backlog 100 packets here, so that their limits are reached soon.
	sed -i 's/^login_timeout = .*/login_timeout = 2/; s/^send_backlog = .*/send_backlog = 100/' metaserver.txt
	printf 'secret\n' | "$metaserver" --add-user load1 --hash-cost 1 >> add.out 2>&1 || fail "--add-user load1"
	sqlite3 metaserver.db "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 12)
		INSERT INTO \"users\" (\"username\", \"password\")
		SELECT 'load' || i, (SELECT \"password\" FROM \"users\" WHERE \"username\" = 'load1') FROM n;
		INSERT INTO \"diplomacy_users\" (\"id\") SELECT \"id\" FROM \"users\"
		WHERE \"id\" NOT IN (SELECT \"id\" FROM \"diplomacy_users\");" || fail "cannot copy the accounts"
	start_server || exit 1
	memory() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$server_pid/status"; }
	idle=$(memory)
	# A proper client's login within 15 s, its time in seconds in login_seconds.
	proper_login() {
		local start end
		start=$(date +%s%N)
		timeout 15 "$probe" --server "127.0.0.1:$port" --user alice --password secret --say "$1" > "proper_$1.out" 2>&1
		local code=$?
		end=$(date +%s%N)
		login_seconds=$(( (end - start) / 1000000 ))ms
		[ $code -eq 0 ] && head -1 "proper_$1.out" | grep -aq '^loginresponce 1$'
	}

	timeout 20 "$probe" --server "127.0.0.1:$port" --silent 200 --bind 127.0.0.2 --hold 6 > silent.out 2>&1 &
	flood_pid=$!
	sleep 1.5
	proper_login silent && pass "a proper client logs in during 200 silent connections ($login_seconds)" ||
		fail "no login during the silent flood: $(cat proper_silent.out)"
	wait $flood_pid
	cat silent.out
	most=$(sed -n 's/^silent connected at once at most //p' silent.out)
	dropped=$(sed -n 's/^silent dropped by the server //p' silent.out)
	[ -n "$most" ] && [ "$most" -le 16 ] && pass "one address held at most 16 connections" ||
		fail "one address held ${most:-?} connections"
	[ -n "$dropped" ] && [ "$dropped" -ge 16 ] && pass "the silent connections were dropped" ||
		fail "the server dropped ${dropped:-?} silent connections"
	grep -q "Dropped a connection that did not log in within 2 s: 127.0.0.2:" logs/metaserver.log &&
		pass "log: silent connection dropped" || fail "no log line of a dropped silent connection"

	timeout 20 "$probe" --server "127.0.0.1:$port" --half-open 5 --rate 2000 --bind 127.0.0.2 > half.out 2>&1 &
	flood_pid=$!
	sleep 1.5
	proper_login halfopen && pass "a proper client logs in during a half-open flood ($login_seconds)" ||
		fail "no login during the half-open flood: $(cat proper_halfopen.out)"
	wait $flood_pid
	cat half.out

	for round in 1 2; do
		timeout 60 "$probe" --server "127.0.0.1:$port" --clients 12 --prefix load --password secret \
			--flood-lines 2000 --server-pid "$server_pid" > "flood$round.out" 2>&1 ||
			fail "chat flood round $round: $(cat "flood$round.out")"
		eval "after$round=\$(memory)"
	done
	cat flood1.out
	received=$(sed -n 's/^flood lines received by a client at most //p' flood1.out)
	# The burst of 10 less the join and the line of the chat step, and 2 a second for the
	# few seconds of the flood.
	[ -n "$received" ] && [ "$received" -le 20 ] && pass "at most $received of 2,000 flood lines reached a member" ||
		fail "${received:-?} flood lines reached a member"
	grep -qx "chat after the flood 12 of 12" flood1.out && pass "chat goes on after the flood" ||
		fail "the chat after the flood did not reach everybody"
	notes=$(sed -n 's/^notes to the flooding client //p' flood1.out)
	[ -n "$notes" ] && [ "$notes" -ge 1 ] && [ "$notes" -le 10 ] && pass "the flooding client was told ($notes notes)" ||
		fail "${notes:-?} notes to the flooding client"

	timeout 30 "$probe" --server "127.0.0.1:$port" --user alice --password secret --slow-reader 450 --hold 3 \
		> slow.out 2>&1 && pass "a client that stops reading is dropped" || fail "slow reader: $(cat slow.out)"
	grep -q "Dropped a slow reader: 127.0.0.1:[0-9]*, 100 packets waiting" logs/metaserver.log &&
		pass "log: slow reader" || fail "no slow reader line in the log"

	echo "server memory: idle $idle kB, after the first chat flood $after1 kB, after the second $after2 kB, now $(memory) kB"
	[ $((after1 - idle)) -lt 65536 ] && pass "memory within 64 MB of idle after the floods" ||
		fail "memory grew from $idle to $after1 kB"
	[ $((after2 - after1)) -lt 16384 ] && pass "a second flood does not grow the memory" ||
		fail "memory grew from $after1 to $after2 kB in the second flood"
	kill -TERM "$server_pid"
	wait "$server_pid"
	code=$?
	server_pid=
	[ $code -eq 0 ] && pass "SIGTERM ends the server with 0" || fail "exit code $code"
	;;
bad_game)
	# The game identifier forms table names: anything but letters, digits and "_" is refused.
	sed -i 's/^game = .*/game = "diplomacy; DROP"/' metaserver.txt
	"$metaserver" --listen 127.0.0.1 --port 0 > server.out 2>&1
	code=$?
	[ $code -eq 1 ] && pass "refused with exit code 1" || fail "exit code $code"
	grep -q 'the setting "game" must be' server.out && pass "says why" || fail "printed: $(cat server.out)"
	;;
*)
	echo "unknown case $case_name"
	exit 2
	;;
esac

[ $failures -eq 0 ] && echo "$case_name: passed" || echo "$case_name: $failures failed"
[ $failures -eq 0 ]

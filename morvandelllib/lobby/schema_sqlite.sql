-- The lobby server's tables on SQLite. Column order is binding: the server reads
-- results by position. Scores are numeric so that they sort as numbers.
CREATE TABLE IF NOT EXISTS "users" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT,
  "username" TEXT NOT NULL UNIQUE,
  "password" TEXT NOT NULL,
  "idletime" INTEGER NOT NULL DEFAULT 0,
  "type" TEXT NOT NULL DEFAULT 'normal',
  "status" TEXT NOT NULL DEFAULT 'normal');
CREATE TABLE IF NOT EXISTS "diplomacy_users" (
  "id" INTEGER PRIMARY KEY,
  "type" TEXT NOT NULL DEFAULT 'normal',
  "loggedin" INTEGER NOT NULL DEFAULT 0,
  "joined_games" INTEGER NOT NULL DEFAULT 0,
  "started_games" INTEGER NOT NULL DEFAULT 0,
  "idletime" INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS "created_diplomacy_games" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT,
  "name" TEXT NOT NULL,
  "creator" TEXT NOT NULL,
  "status" TEXT NOT NULL,
  "ladder" INTEGER NOT NULL DEFAULT 0,
  "password" TEXT NOT NULL DEFAULT '',
  "datetime" TEXT NOT NULL,
  "type" TEXT NOT NULL DEFAULT 'DIPLOMACY_NORMAL');
CREATE INDEX IF NOT EXISTS "created_games_by_creator" ON "created_diplomacy_games" ("creator", "status");
CREATE TABLE IF NOT EXISTS "diplomacy_stored_games" (
  "id" INTEGER PRIMARY KEY,
  "games" TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS "users_in_diplomacygames" (
  "user" INTEGER NOT NULL,
  "game" INTEGER NOT NULL,
  PRIMARY KEY ("user", "game"));
CREATE INDEX IF NOT EXISTS "players_by_game" ON "users_in_diplomacygames" ("game");
CREATE TABLE IF NOT EXISTS "diplomacy_ladder" (
  "user" INTEGER PRIMARY KEY,
  "started" INTEGER NOT NULL,
  "finnished" INTEGER NOT NULL,
  "won" INTEGER NOT NULL,
  "lost" INTEGER NOT NULL,
  "draw" INTEGER NOT NULL,
  "score" REAL NOT NULL);
CREATE INDEX IF NOT EXISTS "ladder_by_score" ON "diplomacy_ladder" ("score");

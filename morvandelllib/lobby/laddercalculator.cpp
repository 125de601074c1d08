/*
 * Reads the scores of a game's players, rates the players in pairs and writes one new score for
 * each player who was in a pair. Calculate drives it: ReadUserRating fills m_Ratings first, then
 * ChangeRating only adds to m_Changes, so each pair is judged by the scores from before the game
 * and the order of the pairs doesn't matter.
 */
#include "lobby/laddercalculator.h"

#include "lobby/metaserverdatabase.h"
#include "log/logstream.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
const char* const READ_RATING = "SELECT \"user\", \"started\", \"finnished\", \"won\", \"lost\", \"draw\", \"score\" "
                                "FROM \"diplomacy_ladder\" WHERE \"user\" = ?";
const char* const WRITE_RATING = "UPDATE \"diplomacy_ladder\" SET \"score\" = ? WHERE \"user\" = ?";
} // namespace

CLadderCalculator::CLadderCalculator(int winner, std::vector<int> losers, std::vector<int> drawers)
	: m_Winner(winner), m_Losers(std::move(losers)), m_Drawers(std::move(drawers))
{
	LOG_STREAM(LOG_METASERVER) << "Calculator: Creating calculator. Winner is " << m_Winner << "\n";
}

// Two players at 1000 have an expected result of 0.5, so a win moves them by 0.05 to about 1050
// and 950, and a draw changes nothing. At 2000 against 1000 the stronger player's expected result
// is about 0.731, and a win brings only about 27 points.
std::pair<double, double> CLadderCalculator::Rate(double a, double b, double result)
{
	const double ra = std::trunc(a) / 1000.0;
	const double rb = std::trunc(b) / 1000.0;
	const double expected = 1.0 / (1.0 + std::exp((rb - ra) / 1.0));
	const double change = (result - expected) * static_cast<double>(0.1f);
	return {(ra + change) * 1000.0, (rb - change) * 1000.0};
}

void CLadderCalculator::FormatScore(double score, char* text, int size)
{
	std::snprintf(text, static_cast<size_t>(size), "%.3f", score);
}

// The reference points into a vector that a later call may grow, so copy the value before asking
// for another player. A user not in the list is added with 0.
double& CLadderCalculator::RatingOf(int id)
{
	for (auto& [user, rating] : m_Ratings)
		if (user == id)
			return rating;
	m_Ratings.emplace_back(id, 0.0);
	return m_Ratings.back().second;
}

void CLadderCalculator::ReadUserRating(CMetaserverDatabase& database, int id)
{
	try
	{
		const CQueryResult row = database.Query(READ_RATING, {id});
		// Column 6 is the score, the last of the seven selected, counted from 0.
		const double rating = std::strtod(row.GetValue(0, 6).GetCharPtr(), nullptr);
		m_Ratings.emplace_back(id, rating);
		LOG_STREAM(LOG_METASERVER) << "Calculator: Collected userrating for " << id << "\n";
	}
	catch (const CDatabaseException&)
	{
		LOG_STREAM(LOG_METASERVER) << "Failed to get userrating for " << id << "\n";
		LOG_STREAM(LOG_METASERVER) << "Query: " << READ_RATING << "\n";
	}
}

void CLadderCalculator::ChangeRating(int a, int b, double result)
{
	LOG_STREAM(LOG_METASERVER) << "Calculator: Changing rating between " << a << " and " << b
	                           << " Result: " << result << "\n";
	const double ra = std::trunc(RatingOf(a));
	const double rb = std::trunc(RatingOf(b));
	const auto [newA, newB] = Rate(ra, rb, result);
	const auto add = [&](int id, double change) {
		for (auto& [user, sum] : m_Changes)
			if (user == id)
			{
				sum += change;
				return;
			}
		m_Changes.emplace_back(id, change);
	};
	add(a, newA - ra);
	add(b, newB - rb);
}

void CLadderCalculator::Calculate(CMetaserverDatabase& database)
{
	for (int id : m_Drawers)
		ReadUserRating(database, id);
	for (int id : m_Losers)
		ReadUserRating(database, id);
	if (m_Winner == -1)
	{
		for (size_t k = 0; k < m_Drawers.size(); ++k)
		{
			LOG_STREAM(LOG_METASERVER) << "Calculator: Calculating drawers.\n";
			// Starting at k + 1 rates each pair of drawers once; three drawers give the pairs 0-1,
			// 0-2 and 1-2.
			for (size_t l = k + 1; l < m_Drawers.size(); ++l)
				ChangeRating(m_Drawers[k], m_Drawers[l], 0.5);
			for (int loser : m_Losers)
				ChangeRating(m_Drawers[k], loser, 1.0);
		}
	}
	else
	{
		ReadUserRating(database, m_Winner);
		LOG_STREAM(LOG_METASERVER) << "Calculator: Winner is " << m_Winner << "\n";
		for (int loser : m_Losers)
			ChangeRating(m_Winner, loser, 1.0);
	}
	if (m_Changes.empty())
		return;
	// Declared outside the try block so that the handler can name the player whose update failed.
	int current = 0;
	try
	{
		CDbTransaction transaction(database);
		for (const auto& [id, change] : m_Changes)
		{
			current = id;
			// Each player's base rating loses its fraction, as in every pair.
			const double score = std::trunc(RatingOf(id)) + change;
			LOG_STREAM(LOG_METASERVER) << "Calculator: New userrating for " << id << ". New rating is " << score
			                           << "\n";
			char text[64];
			FormatScore(score, text, sizeof text);
			database.Query(WRITE_RATING, {CString(text), id});
		}
		// Reached only when every update has gone through.
		transaction.Commit();
	}
	catch (const CDatabaseException&)
	{
		LOG_STREAM(LOG_METASERVER) << "Failed to store userrating for " << current << "\n";
		LOG_STREAM(LOG_METASERVER) << "Query: " << WRITE_RATING << "\n";
	}
}

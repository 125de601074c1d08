#pragma once
// The ladder rating of a finished game. The players are compared pair by pair (the
// winner against each loser, or, without a winner, each drawer against the later
// drawers and the losers) with a logistic expected result; every pair moves both
// ratings by equal and opposite amounts. Each player's changes over all its pairs are
// summed and written once, all in one transaction, so no change is lost and a failure
// changes nobody.

#include <utility>
#include <vector>

class CMetaserverDatabase;

class CLadderCalculator
{
public:
	// winner: a user id, or -1 when the game has no winner.
	CLadderCalculator(int winner, std::vector<int> losers, std::vector<int> drawers);

	void Calculate(CMetaserverDatabase& database);

	// The new scores (rating times 1000) of a pair whose scores are a and b (each cut
	// to a whole number first); result is A's result against B (1 won, 0.5 drawn).
	static std::pair<double, double> Rate(double a, double b, double result);
	// The score as it is stored: three decimals.
	static void FormatScore(double score, char* text, int size);

private:
	void ReadUserRating(CMetaserverDatabase& database, int id);
	double& RatingOf(int id);
	void ChangeRating(int a, int b, double result);

	int m_Winner;
	std::vector<int> m_Losers;
	std::vector<int> m_Drawers;
	double m_Scale = 1.0;
	double m_Factor = static_cast<double>(0.1f);
	std::vector<std::pair<int, double>> m_Ratings;
	// The change of each player's rating, summed over its pairs.
	std::vector<std::pair<int, double>> m_Changes;
};

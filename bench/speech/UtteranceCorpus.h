/*
 * Supplies fixed reference sentences and the word distance used to score what a recogniser made of
 * them. Each corpus row pairs a text with the voice that speaks it and the language code for
 * decoding, so a benchmark can walk the array, obtain audio, transcribe it and compare. The
 * comparison takes two word lists and returns the number of edits between them; summed edits
 * divided by the number of reference words give the word error rate. Splitting and normalising are
 * left to the caller, which must treat both lists alike, since words are compared exactly.
 */
#pragma once
// The held-out utterances that the speech benchmarks score models on: 35 of
// 1-25 s, espeak-ng voices en-us and en-gb, German, French and Spanish, and the
// JFK sample; with the word-level edit distance for the word error rate.

#include <QStringList>

#include <algorithm>
#include <vector>

namespace scrivo::bench {

// The pointers refer to string literals, which live as long as the program, so an entry can be
// copied freely and frees nothing.
struct Utterance {
    // Test for nullptr before using this as a voice name; the last corpus row has no voice and
    // needs recorded audio instead.
    const char *voice;    // espeak-ng voice, or nullptr for the JFK sample
    const char *language; // whisper language code
    // Several rows contain accented letters, so decode this as UTF-8. Read as Latin-1, a word such
    // as "später" would count as an error even when it was recognised correctly.
    const char *text;
};

// Written for this benchmark only; numbers are spelled out so the comparison
// does not depend on how digits are written.
inline const Utterance corpus[] = {
    {"en-us", "en", "Thank you."},
    {"en-us", "en", "Send it now please."},
    {"en-us", "en", "The meeting moved to Thursday afternoon."},
    {"en-us", "en", "I will be a little late because the train stopped outside the station for a while."},
    {"en-us", "en", "Could you look over the draft before lunch and tell me whether the second section reads clearly? "
                    "I rewrote the opening twice and I am still not happy with it."},
    {"en-us", "en", "Yesterday we walked along the river until the path turned into a narrow trail between old stone walls. "
                    "The weather changed quickly, so we sheltered in a small cafe and waited for the rain to pass."},
    {"en-us", "en", "Please remember to water the plants on the balcony, feed the cat twice a day, and check that the back door "
                    "is locked every evening. The spare key is in the blue bowl near the window, and the neighbours know "
                    "that you will be staying here for the week."},
    {"en-us", "en", "Our quarterly review showed that most customers found the new settings page easier to use, although "
                    "several people asked for clearer labels on the privacy options. We plan to test three different wordings "
                    "next month and keep the one that leads to the fewest support questions. The design team will share the "
                    "drafts on Monday morning."},
    {"en-us", "en", "When the library reopened after the long renovation, the children's corner had moved upstairs and the old "
                    "reading room had become a quiet space for study. Many visitors were surprised by the bright colours and the "
                    "new wooden shelves. The staff organised small tours every hour to help people find their favourite sections, "
                    "and the local newspaper wrote a friendly article about the opening day and the long queue outside."},
    {"en-us", "en", "Good morning."},
    {"en-us", "en", "Let us move the call to next week."},
    {"en-us", "en", "The kettle is broken again, so I ordered a new one that should arrive before the weekend."},
    {"en-gb", "en", "Cheers."},
    {"en-gb", "en", "Shall we meet at the station?"},
    {"en-gb", "en", "The garden looks lovely after all that rain last week."},
    {"en-gb", "en", "I have booked a table for four at the little restaurant near the harbour for Saturday evening."},
    {"en-gb", "en", "The committee agreed to postpone the decision until the full report is available, because several members "
                    "felt that the figures needed another careful look."},
    {"en-gb", "en", "After breakfast we took the early bus into town, bought a few things at the market, and then spent the "
                    "rest of the morning wandering through the museum, which had a wonderful exhibition about old maps and the "
                    "sailors who drew them."},
    {"en-gb", "en", "The new timetable begins on the first of the month. Trains to the coast will leave every half hour during the "
                    "day and every hour in the evening. Passengers are asked to check the departure boards carefully, because "
                    "some platforms have changed, and the ticket office will close earlier on Sundays."},
    {"en-gb", "en", "I wanted to write and thank you properly for the wonderful weekend. The walk across the hills was the best part "
                    "for me, even though my boots were soaked by the end of it. Your mother's soup was exactly what we needed "
                    "afterwards, and I still think about the view from the top of the ridge. Please let me know when you are next "
                    "in the city, so that I can return the favour and show you around."},
    {"en-gb", "en", "Right, that is fine."},
    {"en-gb", "en", "Could you pass me the salt, please?"},
    {"de", "de", "Guten Morgen."},
    {"de", "de", "Ich komme heute etwas später nach Hause."},
    {"de", "de", "Das Wetter war am Wochenende sehr schön, deshalb sind wir lange im Park spazieren gegangen."},
    {"de", "de", "Bitte schicken Sie mir die Unterlagen bis Freitag, damit ich sie vor der Besprechung in Ruhe lesen kann. "
                 "Vielen Dank für Ihre Hilfe."},
    {"fr", "fr", "Bonjour à tous."},
    {"fr", "fr", "Nous partons en vacances demain matin."},
    {"fr", "fr", "Le restaurant au coin de la rue est fermé le lundi, mais il est ouvert tous les autres jours."},
    {"fr", "fr", "Je voudrais réserver une chambre pour deux personnes pendant trois nuits, avec une vue sur la mer si possible. "
                 "Merci de me confirmer le prix."},
    {"es", "es", "Buenas noches."},
    {"es", "es", "Mañana vamos a la playa con mis amigos."},
    {"es", "es", "El tren sale a las ocho de la mañana y llega a la ciudad antes del mediodía."},
    {"es", "es", "Queremos organizar una cena para celebrar el cumpleaños de mi hermana, así que necesitamos una mesa grande "
                 "en un lugar tranquilo del centro."},
    {nullptr, "en", "And so my fellow Americans, ask not what your country can do for you, ask what you can do for your country."},
};

// Levenshtein distance over whole words: an inserted, a missing and a replaced word cost 1 each.
// It keeps one row of the usual table, so memory grows with b alone while time grows with a times
// b. Swapping the lists gives the same result. For {send, it, now} against {send, now} the row
// goes from 0 1 2 through 1 0 1 and 2 1 1 to 3 2 1, and the result is 1.
inline int editDistance(const QStringList &a, const QStringList &b)
{
    // One cell more than b has words, because cell 0 stands for the empty prefix of b. The row
    // therefore has a cell to return even when b is empty.
    std::vector<int> row(std::size_t(b.size()) + 1);
    // With no words of a consumed, reaching the first j words of b takes j insertions. If a is
    // empty, this row is already the answer.
    for (int j = 0; j <= b.size(); ++j)
        row[std::size_t(j)] = j;
    // After pass i, row[j] is the distance between the first i words of a and the first j words of
    // b.
    for (int i = 1; i <= a.size(); ++i) {
        // Save the upper-left cell before the next line overwrites it; the first column of the new
        // row is i, the cost of deleting i words.
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            // Still the value of the previous pass. It is needed twice: for the deletion here, and
            // as the diagonal of the next column.
            const int above = row[std::size_t(j)];
            // The three candidates are dropping a word of a, adding a word of b, and pairing the
            // two words, which is free when they are equal. Indices i and j count words, hence the
            // - 1 on the lists.
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[std::size_t(b.size())];
}

} // namespace scrivo::bench


From alice@kovala.example Tue, 13 Dec 94 09:12 EET
To: bob
Subject: Lunch on Friday?
Date: Tue, 13 Dec 94 09:12 EET
From: alice@kovala.example   (Alice Harju)
Reply-To: 
Organization: Kovala Lakeside BBS, Tampere
X-Mailer:  Kovala/uucp Version 1.27
Message-ID: <0034@kovala.example>

Bob,

Shall we have lunch at the harbour cafe on Friday?  Jane might come
too if she finishes the minutes in time.  Twelve o'clock?

Alice

--
Alice Harju  <alice@kovala.example>

From alice@kovala.example Tue, 13 Dec 94 14:20 EET
To: jim@oakbox.example.org
Subject: 14400 modem test
Date: Tue, 13 Dec 94 14:20 EET
From: alice@kovala.example   (Alice Harju)
Reply-To: 
Organization: Kovala Lakeside BBS, Tampere
X-Mailer:  Kovala/uucp Version 1.27
Message-ID: <0040@kovala.example>

Jim,

When you have the 14400 modem on oakbox, call us in the evening and
we will try a long transfer: Bob has a 300 KB file waiting for you.

Alice

--
Alice Harju  <alice@kovala.example>
